// Program files on a real file system: the presence test, failed reads and writes, a save cut
// short by SIGKILL, the auto-run load and the auto-run path. Linux: open files are counted in
// /proc/self/fd, and permission cases run as user nobody when the test runs as root.

#include "step_file.h"
#include "step_test_support.h"
#include "texts.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest/QtTest>

#include <algorithm>
#include <csignal>
#include <memory>
#include <optional>
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace kt540;

namespace {

enum class Fixture {
    ReadableFile,
    EmptyFile,
    Missing,
    Folder,
    Unreadable,
    Fifo,
    Symlink,
    DanglingSymlink,
    EmptyPath,
    ParentIsFile,
    MissingFolders,
    NulFile,
    Overlong,
};

const QByteArray kTwoRows = QByteArrayLiteral("RCFCC1500\r\nwaitT500\r\n");

QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

int openFileCount()
{
    return QDir(QStringLiteral("/proc/self/fd"))
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)
        .size();
}

// Every entry of a folder with its bytes, to show that a failed operation left it as it was.
QMap<QString, QByteArray> folderContents(const QString &folder)
{
    QMap<QString, QByteArray> contents;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        contents.insert(entry.fileName(), entry.isFile() ? fileBytes(entry.filePath()) : "<folder>");
    return contents;
}

bool setMode(const QString &path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Lays out the fixture in dir and returns the path that the operation under test is given.
QString makeFixture(const QTemporaryDir &dir, Fixture fixture)
{
    const QString path = dir.filePath(QStringLiteral("program.txt"));
    switch (fixture) {
    case Fixture::ReadableFile:
        putFileBytes(path, kTwoRows);
        return path;
    case Fixture::EmptyFile:
        putFileBytes(path, {});
        return path;
    case Fixture::Missing:
        return path;
    case Fixture::Folder:
        QDir(dir.path()).mkdir(QStringLiteral("program.txt"));
        return path;
    case Fixture::Unreadable:
        putFileBytes(path, kTwoRows);
        setMode(path, 0);
        return path;
    case Fixture::Fifo:
        ::mkfifo(QFile::encodeName(path).constData(), 0644);
        return path;
    case Fixture::Symlink:
        putFileBytes(dir.filePath(QStringLiteral("target.txt")), kTwoRows);
        QFile::link(dir.filePath(QStringLiteral("target.txt")), path);
        return path;
    case Fixture::DanglingSymlink:
        QFile::link(dir.filePath(QStringLiteral("gone.txt")), path);
        return path;
    case Fixture::EmptyPath:
        return QString();
    case Fixture::ParentIsFile:
        putFileBytes(dir.filePath(QStringLiteral("plain")), "x");
        return dir.filePath(QStringLiteral("plain/program.txt"));
    case Fixture::MissingFolders:
        return dir.filePath(QStringLiteral("data/KT540 ARM CTRL/auto_run.txt"));
    case Fixture::NulFile:
        putFileBytes(path, QByteArray("RCFCC\0" "1500\r\n", 12));
        return path;
    case Fixture::Overlong:
        putFileBytes(path, QByteArray("RCFCC1500\r\n").repeated(102));
        return path;
    }
    return path;
}

// What a save must keep of a file, links followed.
struct FileStatus {
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    bool operator==(const FileStatus &other) const
    {
        return owner == other.owner && group == other.group && mode == other.mode;
    }
};

// A group the file's owner may give it besides their own: any group for root, else one of the
// user's supplementary groups.
std::optional<gid_t> groupOtherThanMine()
{
    if (::geteuid() == 0) {
        const group *shared = ::getgrnam("nogroup");
        if (shared && shared->gr_gid != ::getegid())
            return shared->gr_gid;
    }
    gid_t groups[64];
    const int count = ::getgroups(64, groups);
    for (int i = 0; i < count; ++i) {
        if (groups[i] != ::getegid())
            return groups[i];
    }
    return std::nullopt;
}

char *toString(const FileStatus &status)
{
    return QTest::toString(QStringLiteral("owner %1, group %2, mode %3")
                               .arg(status.owner)
                               .arg(status.group)
                               .arg(status.mode, 4, 8, QLatin1Char('0')));
}

FileStatus statusOf(const QString &path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return FileStatus{};
    return FileStatus{st.st_uid, st.st_gid, mode_t(st.st_mode & 07777)};
}

// Root opens a chmod 000 file all the same.
bool permissionsBindUs(const QString &unreadablePath)
{
    return !QFile(unreadablePath).open(QIODevice::ReadOnly);
}

// Lowers RLIMIT_FSIZE for its lifetime, so a write fails part-way even for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN); // EFBIG instead of the signal
        rlimit lowered = m_previous;
        lowered.rlim_cur = bytes;
        m_active = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    bool active() const { return m_active; }

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = SIG_DFL;
    bool m_active = false;
};

// After a SIGSTOP: the state letter in /proc/PID/stat becomes T once the signal has landed.
bool waitUntilStopped(qint64 pid)
{
    for (int attempt = 0; attempt < 5000; ++attempt) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            const qsizetype nameEnd = line.lastIndexOf(')');
            if (nameEnd >= 0 && line.mid(nameEnd + 2, 1) == "T")
                return true;
        }
        QThread::usleep(200);
    }
    return false;
}

// The process has a file open in the saved file's folder that is not the saved file: the save's
// temporary file (on Linux an unnamed one, shown as "FOLDER/#INODE (deleted)").
bool holdsTemporaryFileFor(qint64 pid, const QString &savedPath)
{
    const QString folder = QFileInfo(savedPath).absolutePath() + QLatin1Char('/');
    const QString fdFolder = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList descriptors = QDir(fdFolder).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &descriptor : descriptors) {
        char target[4096];
        const ssize_t length = ::readlink(QFile::encodeName(fdFolder + QLatin1Char('/') + descriptor).constData(),
                                          target, sizeof target - 1);
        if (length <= 0)
            continue;
        const QString opened = QFile::decodeName(QByteArray(target, length));
        if (opened.startsWith(folder) && opened != savedPath)
            return true;
    }
    return false;
}

StepProgram threeRows()
{
    return programOf({{"RCAUC", "2300"}, {"waitT", "100"}, {"RCAU0", ""}});
}

// step_file_probe, copied into an open folder so that user nobody can run it whatever guards
// the build folder, and run as that user when the test runs as root (root writes through any
// permission bits).
class Probe {
public:
    struct User {
        uid_t uid = 0;
        gid_t gid = 0;
    };
    struct Outcome {
        bool finished = false;
        bool switchFailed = false; // could not become the user
        QString output;            // trimmed
        QString errors;
    };

    explicit Probe(const QTemporaryDir &dir) : m_path(dir.filePath(QStringLiteral("step_file_probe")))
    {
        m_valid = setMode(dir.path(), 0755) && QFile::copy(QStringLiteral(PROBE_PATH), m_path) && setMode(m_path, 0755);
    }
    bool isValid() const { return m_valid; }

    Outcome run(const QStringList &arguments, std::optional<User> user) const
    {
        QProcess process;
        if (user) {
            process.setChildProcessModifier([user] {
                if (::setgroups(0, nullptr) != 0 || ::setgid(user->gid) != 0 || ::setuid(user->uid) != 0)
                    ::_exit(126);
            });
        }
        process.start(m_path, arguments);
        Outcome outcome;
        outcome.finished = process.waitForFinished(30000);
        outcome.switchFailed = user && process.exitCode() == 126;
        outcome.output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        outcome.errors = process.errorString() + QLatin1Char(' ') + QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }

private:
    QString m_path;
    bool m_valid = false;
};

std::optional<Probe::User> userNobody()
{
    const passwd *nobody = ::getpwnam("nobody");
    if (!nobody)
        return std::nullopt;
    return Probe::User{nobody->pw_uid, nobody->pw_gid};
}

// A tmpfs of a few pages mounted for the test's lifetime; unmounted at the end.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &mountPoint) : m_mountPoint(mountPoint)
    {
        QDir().mkpath(mountPoint);
        m_mounted = QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                 QStringLiteral("-o"), QStringLiteral("size=64k,mode=0755"),
                                                                 QStringLiteral("tmpfs"), mountPoint})
                    == 0;
    }
    ~SmallFileSystem()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_mountPoint});
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    bool mounted() const { return m_mounted; }

    // Writes a file until the system says the disk is full; true when it did.
    bool fill() const
    {
        QFile filler(m_mountPoint + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return false;
        const QByteArray block(512, 'x');
        while (filler.write(block) == block.size()) {
        }
        return filler.error() != QFileDevice::NoError;
    }
    bool makeRoom() const { return QFile::remove(m_mountPoint + QStringLiteral("/filler")); }

private:
    QString m_mountPoint;
    bool m_mounted = false;
};

// A disk that fails part-way: writes go through until `bytesBeforeFailing` are in, then
// `failures` writes fail (every later one when negative), then writes go through again.
struct PartWayFailure {
    qint64 bytesBeforeFailing = 0;
    int failures = 1;
    qint64 written = 0;
    int failed = 0;
};

FileWrite failingWrites(const std::shared_ptr<PartWayFailure> &disk)
{
    return [disk](QFileDevice &file, const char *data, qint64 size) -> qint64 {
        if (disk->written >= disk->bytesBeforeFailing && (disk->failures < 0 || disk->failed < disk->failures)) {
            ++disk->failed;
            return -1;
        }
        const qint64 allowed = disk->written < disk->bytesBeforeFailing
            ? std::min(size, disk->bytesBeforeFailing - disk->written)
            : size;
        const qint64 written = file.write(data, allowed);
        if (written > 0)
            disk->written += written;
        return written;
    };
}

// program.txt with a second name, same-program.txt: a save must write it in place.
QString hardLinkedProgram(const QTemporaryDir &dir, const QByteArray &bytes)
{
    const QString path = dir.filePath(QStringLiteral("program.txt"));
    if (!putFileBytes(path, bytes)
        || ::link(QFile::encodeName(path).constData(),
                  QFile::encodeName(dir.filePath(QStringLiteral("same-program.txt"))).constData())
               != 0)
        return QString();
    return path;
}

} // namespace

Q_DECLARE_METATYPE(Fixture)

class TestStepFileSystem : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void fileExists_data();
    void fileExists();
    void readFailures_data();
    void readFailures();
    void writeFailures_data();
    void writeFailures();
    void saveKeepsTheFile_data();
    void saveKeepsTheFile();
    void asAnotherUser_data();
    void asAnotherUser();
    void inPlaceSaveOnAFullDiskKeepsTheOldProgram_data();
    void inPlaceSaveOnAFullDiskKeepsTheOldProgram();
    void inPlaceWriteFailingPartWayPutsTheOldBytesBack_data();
    void inPlaceWriteFailingPartWayPutsTheOldBytesBack();
    void inPlaceSaveReservesRoomBeforeOverwriting();
    void killedSaveLeavesAWholeFile_data();
    void killedSaveLeavesAWholeFile();
    void refusedFileIsCopiedBeside_data();
    void refusedFileIsCopiedBeside();
    void loadAutoRun_data();
    void loadAutoRun();
    void autoRunPath_data();
    void autoRunPath();
    void autoRunFolderIsMadeWhenMissing();

private:
    QByteArray m_home;
    QByteArray m_xdgDataHome;
    bool m_hadXdgDataHome = false;
};

void TestStepFileSystem::initTestCase()
{
    // The first file operations may open things Qt keeps for good; do them before counting.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FileExists(dir.path());
    readStepFile(dir.filePath(QStringLiteral("none.txt")), OverflowPolicy::Refuse);
}

void TestStepFileSystem::init()
{
    m_home = qgetenv("HOME");
    m_hadXdgDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    m_xdgDataHome = qgetenv("XDG_DATA_HOME");
}

void TestStepFileSystem::cleanup()
{
    qputenv("HOME", m_home);
    if (m_hadXdgDataHome)
        qputenv("XDG_DATA_HOME", m_xdgDataHome);
    else
        qunsetenv("XDG_DATA_HOME");
}

void TestStepFileSystem::fileExists_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<qint16>("expected");

    QTest::newRow("readable file") << Fixture::ReadableFile << qint16(-1);
    QTest::newRow("empty file") << Fixture::EmptyFile << qint16(-1);
    QTest::newRow("symlink to a file") << Fixture::Symlink << qint16(-1);
    QTest::newRow("missing") << Fixture::Missing << qint16(0);
    QTest::newRow("folder") << Fixture::Folder << qint16(0);
    QTest::newRow("unreadable") << Fixture::Unreadable << qint16(0);
    QTest::newRow("pipe, without waiting for a writer") << Fixture::Fifo << qint16(0);
    QTest::newRow("dangling symlink") << Fixture::DanglingSymlink << qint16(0);
    QTest::newRow("empty path") << Fixture::EmptyPath << qint16(0);
    QTest::newRow("parent is a file") << Fixture::ParentIsFile << qint16(0);
}

void TestStepFileSystem::fileExists()
{
    QFETCH(Fixture, fixture);
    QFETCH(qint16, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFixture(dir, fixture);
    if (fixture == Fixture::Unreadable && !permissionsBindUs(path))
        QSKIP("running as root, which opens a chmod 000 file; asAnotherUser covers this as nobody");

    const int openBefore = openFileCount();
    QCOMPARE(FileExists(path), expected);
    QCOMPARE(openFileCount(), openBefore);
}

void TestStepFileSystem::readFailures_data()
{
    QTest::addColumn<Fixture>("fixture");

    QTest::newRow("missing") << Fixture::Missing;
    QTest::newRow("folder") << Fixture::Folder;
    QTest::newRow("pipe") << Fixture::Fifo;
    QTest::newRow("unreadable") << Fixture::Unreadable;
    QTest::newRow("parent is a file") << Fixture::ParentIsFile;
}

// The reason names the file and says why; nothing half-read comes back and nothing stays open.
void TestStepFileSystem::readFailures()
{
    QFETCH(Fixture, fixture);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFixture(dir, fixture);
    if (fixture == Fixture::Unreadable && !permissionsBindUs(path))
        QSKIP("running as root, which opens a chmod 000 file");

    const int openBefore = openFileCount();
    const ParseResult result = readStepFile(path, OverflowPolicy::KeepFirstRows);
    QCOMPARE(openFileCount(), openBefore);
    QVERIFY(!result.ok);
    QCOMPARE(result.program, StepProgram{});
    QVERIFY2(result.error.startsWith(utf8("ファイルを読み込めません: ") + path + QStringLiteral(" (")),
             qPrintable(result.error));
    QVERIFY2(!result.error.endsWith(QStringLiteral("()")), qPrintable(result.error));
}

void TestStepFileSystem::writeFailures_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<bool>("limitFileSize");

    QTest::newRow("parent is a file") << Fixture::ParentIsFile << false;
    QTest::newRow("target is a folder") << Fixture::Folder << false;
    QTest::newRow("folder missing") << Fixture::MissingFolders << false;
    QTest::newRow("disk limit reached part-way, old file kept") << Fixture::ReadableFile << true;
}

// Each of these fails also for root; the folder is left exactly as it was: the old file whole
// and no temporary file behind.
void TestStepFileSystem::writeFailures()
{
    QFETCH(Fixture, fixture);
    QFETCH(bool, limitFileSize);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFixture(dir, fixture);
    const QMap<QString, QByteArray> before = folderContents(dir.path());
    const int openBefore = openFileCount();

    std::optional<FileSizeLimit> limit;
    if (limitFileSize) {
        limit.emplace(8);
        QVERIFY(limit->active());
    }
    const FileResult result = writeStepFile(path, threeRows());
    limit.reset();

    QCOMPARE(openFileCount(), openBefore);
    QVERIFY(!result.ok);
    QVERIFY2(result.error.startsWith(utf8("ファイルに書き込めません: ") + path + QStringLiteral(" (")),
             qPrintable(result.error));
    QVERIFY2(!result.error.endsWith(QStringLiteral("()")), qPrintable(result.error));
    QCOMPARE(folderContents(dir.path()), before);
}

void TestStepFileSystem::saveKeepsTheFile_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("owner"); // "me", "other user" (nobody) or "other group" (mine, a shared group)
    QTest::addColumn<QString>("link");  // how program.txt reaches target.txt, if at all

    QTest::newRow("mode 0604") << 0604 << "me" << QString();
    QTest::newRow("mode 0660") << 0660 << "me" << QString();
    QTest::newRow("another user's file") << 0640 << "other user" << QString();
    QTest::newRow("own file, another group") << 0660 << "other group" << QString();
    QTest::newRow("symbolic link stays a link") << 0644 << "me" << "symbolic";
    QTest::newRow("hard link: both names show the save") << 0644 << "me" << "hard";
    QTest::newRow("symbolic link to another user's file") << 0600 << "other user" << "symbolic";
}

// A save changes the program in the file and nothing else: owner, group, mode and links stay.
void TestStepFileSystem::saveKeepsTheFile()
{
    QFETCH(int, mode);
    QFETCH(QString, owner);
    QFETCH(QString, link);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("target.txt"));
    const QString path = link.isEmpty() ? target : dir.filePath(QStringLiteral("program.txt"));
    QVERIFY(putFileBytes(target, "OLD\r\n"));
    QVERIFY(setMode(target, mode_t(mode)));
    if (owner == QLatin1String("other user")) {
        if (::geteuid() != 0)
            QSKIP("only root can give a file to another user");
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("there is no user nobody to give the file to");
        QVERIFY(::chown(QFile::encodeName(target).constData(), nobody->pw_uid, nobody->pw_gid) == 0);
    }
    if (owner == QLatin1String("other group")) {
        const std::optional<gid_t> shared = groupOtherThanMine();
        if (!shared)
            QSKIP("no group other than the user's own to share the file in");
        QVERIFY(::chown(QFile::encodeName(target).constData(), uid_t(-1), *shared) == 0);
    }
    if (link == QLatin1String("symbolic"))
        QVERIFY(QFile::link(target, path));
    if (link == QLatin1String("hard"))
        QVERIFY(::link(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0);
    const FileStatus before = statusOf(target);
    const QStringList namesBefore = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    const FileResult saved = writeStepFile(path, threeRows());
    QVERIFY2(saved.ok, qPrintable(saved.error));

    const QByteArray written("RCAUC2300\r\nwaitT100\r\nRCAU0\r\n");
    QCOMPARE(fileBytes(target), written);
    QCOMPARE(fileBytes(path), written);
    QCOMPARE(statusOf(path), before);
    QCOMPARE(QFileInfo(path).isSymLink(), link == QLatin1String("symbolic"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), namesBefore);
}

void TestStepFileSystem::asAnotherUser_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<QString>("outputStart");
    QTest::addColumn<QByteArray>("bytesAfter");

    const QByteArray old("OLD\r\n");
    // The readable and writable rows show that the probe really runs and can succeed.
    QTest::newRow("exists: readable file") << "exists" << 0644 << 0755 << "-1" << old;
    QTest::newRow("exists: unreadable file") << "exists" << 0000 << 0755 << "0" << old;
    // QSaveFile declines to replace a file it could not write in place, so the old one is 0666.
    QTest::newRow("write: writable folder and file") << "write" << 0666 << 0777 << "ok" << kTwoRows;
    QTest::newRow("write: read-only folder")
        << "write" << 0644 << 0555 << utf8("ファイルに書き込めません: ") << old;
    // Written in place, as `printf > file` would.
    QTest::newRow("write: read-only folder, writable file") << "write" << 0666 << 0555 << "ok" << kTwoRows;
    // Writable by anyone, readable by no one: refused with the reason, never created over.
    QTest::newRow("load: unreadable file refused")
        << "load" << 0222 << 0755 << utf8("refused ファイルを読み込めません: ") << old;
    QTest::newRow("keep: unreadable file cannot be copied") << "keep" << 0222 << 0755 << "not kept" << old;
    QTest::newRow("keep: read-only folder") << "keep" << 0644 << 0555 << "not kept" << old;
}

// Permission cases that root passes through: the probe runs as nobody when we are root. Nothing
// the probe does changes the file's owner or mode or leaves another file behind.
void TestStepFileSystem::asAnotherUser()
{
    QFETCH(QString, action);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, outputStart);
    QFETCH(QByteArray, bytesAfter);

    const bool root = ::geteuid() == 0;
    const std::optional<Probe::User> nobody = root ? userNobody() : Probe::User{};
    if (!nobody)
        QSKIP("running as root and there is no user nobody to drop to");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Probe probe(dir);
    QVERIFY(probe.isValid());

    const QString folder = dir.filePath(QStringLiteral("programs"));
    const QString path = folder + QStringLiteral("/program.txt");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(putFileBytes(path, "OLD\r\n"));
    QVERIFY(setMode(path, mode_t(fileMode)));
    QVERIFY(setMode(folder, mode_t(folderMode)));
    const auto restoreModes = qScopeGuard([&] { setMode(folder, 0755); });
    const FileStatus statusBefore = statusOf(path);

    const Probe::Outcome run = probe.run({action, path}, root ? nobody : std::nullopt);
    QVERIFY2(run.finished, qPrintable(run.errors));
    if (run.switchFailed)
        QSKIP("running as root and cannot switch to user nobody");
    QVERIFY2(run.output.startsWith(outputStart), qPrintable(run.output + QStringLiteral(" / ") + run.errors));

    QCOMPARE(statusOf(path), statusBefore);
    setMode(path, 0644);
    QCOMPARE(fileBytes(path), bytesAfter);
    setMode(folder, 0755);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("program.txt")});
}

void TestStepFileSystem::inPlaceSaveOnAFullDiskKeepsTheOldProgram_data()
{
    QTest::addColumn<QString>("inPlaceBecause");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<bool>("asNobody"); // the save runs as user nobody, not as the file's owner

    QTest::newRow("a second hard link") << "hard link" << 0644 << 0755 << false;
    QTest::newRow("a writable file in a read-only folder") << QString() << 0666 << 0555 << true;
    QTest::newRow("another user's writable file") << QString() << 0666 << 0777 << true;
}

// A save that must overwrite the file in place, on a disk too full for the new program: the
// old program stays in the file (and under its other name), and the reason says so. Once
// there is room, the same save goes through, so the failure was the full disk.
void TestStepFileSystem::inPlaceSaveOnAFullDiskKeepsTheOldProgram()
{
    QFETCH(QString, inPlaceBecause);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(bool, asNobody);
    if (::geteuid() != 0)
        QSKIP("mounting a small tmpfs needs root");
    const std::optional<Probe::User> nobody = asNobody ? userNobody() : std::nullopt;
    if (asNobody && !nobody)
        QSKIP("there is no user nobody to save as");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const Probe probe(dir);
    QVERIFY(probe.isValid());
    const SmallFileSystem disk(dir.filePath(QStringLiteral("small")));
    if (!disk.mounted())
        QSKIP("mounting a tmpfs is not allowed here (mount -t tmpfs -o size=64k failed)");

    const QString folder = dir.filePath(QStringLiteral("small/programs"));
    const QString path = folder + QStringLiteral("/program.txt");
    const QString otherName = folder + QStringLiteral("/same-program.txt");
    const QByteArray oldBytes = QByteArray("RCFCC1500\r\nwaitT500\r\n").repeated(250); // two pages
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(putFileBytes(path, oldBytes));
    QVERIFY(setMode(path, mode_t(fileMode)));
    if (inPlaceBecause == QLatin1String("hard link"))
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()) == 0);
    QVERIFY(setMode(folder, mode_t(folderMode)));
    const auto restoreMode = qScopeGuard([&] { setMode(folder, 0755); });
    QVERIFY(disk.fill());

    const Probe::Outcome full = probe.run({QStringLiteral("write-long"), path}, nobody);
    QVERIFY2(full.finished && !full.switchFailed, qPrintable(full.errors));
    QVERIFY2(full.output.startsWith(utf8("ファイルに書き込めません: ") + path), qPrintable(full.output));
    QVERIFY2(full.output.endsWith(utf8("元のファイルは変更されていません")), qPrintable(full.output));
    QCOMPARE(fileBytes(path), oldBytes);
    if (inPlaceBecause == QLatin1String("hard link"))
        QCOMPARE(fileBytes(otherName), oldBytes);

    QVERIFY(disk.makeRoom());
    const Probe::Outcome roomy = probe.run({QStringLiteral("write-long"), path}, nobody);
    QCOMPARE(roomy.output, QStringLiteral("ok"));
    const QByteArray newBytes = fileBytes(path);
    QCOMPARE(newBytes, (QByteArray("RCFCC") + QByteArray(100, '7') + "\r\n").repeated(101));
    if (inPlaceBecause == QLatin1String("hard link"))
        QCOMPARE(fileBytes(otherName), newBytes);
    setMode(folder, 0755);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(names.size(), inPlaceBecause.isEmpty() ? 1 : 2); // no temporary file left behind
}

void TestStepFileSystem::inPlaceWriteFailingPartWayPutsTheOldBytesBack_data()
{
    QTest::addColumn<QByteArray>("oldBytes");
    QTest::addColumn<QByteArray>("newBytes");

    const QByteArray twoRows = kTwoRows;                                       // 21 bytes
    const QByteArray threeRows("RCAUC2300\r\nwaitT100\r\nRCAU0\r\n");           // 28 bytes
    const QByteArray otherTwoRows("RCSUC1500\r\nwaitT900\r\n");                // 21 bytes
    QTest::newRow("the new program is longer") << twoRows << threeRows;
    QTest::newRow("the new program is shorter") << threeRows << twoRows;
    QTest::newRow("the same length") << twoRows << otherTwoRows;
}

// The room was there, so the reservation passed, yet one write fails after the first 12 new
// bytes are in (a failing disk, a pulled stick): the old bytes go back over them, and the
// result says the file is as it was. Both names show the old program.
void TestStepFileSystem::inPlaceWriteFailingPartWayPutsTheOldBytesBack()
{
    QFETCH(QByteArray, oldBytes);
    QFETCH(QByteArray, newBytes);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = hardLinkedProgram(dir, oldBytes);
    QVERIFY(!path.isEmpty());
    const auto disk = std::make_shared<PartWayFailure>(PartWayFailure{12, 1});

    const FileResult result = saveBytesToFile(path, newBytes, failingWrites(disk));

    QCOMPARE(fileBytes(path), oldBytes);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("same-program.txt"))), oldBytes);
    QVERIFY(!result.ok);
    QVERIFY(!result.fileChanged);
    // The failure came part-way, with new bytes over the old ones.
    QCOMPARE(disk->failed, 1);
    QVERIFY(disk->written >= 12);
}

// Where the new program cannot fit (here past the file-size limit, which binds root too), the
// reservation fails before any old byte is overwritten. The disk fails every write past the
// first 12 bytes, so nothing could be put back: only the reservation keeps the old program.
void TestStepFileSystem::inPlaceSaveReservesRoomBeforeOverwriting()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = hardLinkedProgram(dir, kTwoRows);
    QVERIFY(!path.isEmpty());
    const QByteArray tooLong = QByteArray("RCSDC2000\r\n").repeated(400); // 4400 bytes
    const auto disk = std::make_shared<PartWayFailure>(PartWayFailure{12, -1});

    FileResult result;
    {
        const FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        result = saveBytesToFile(path, tooLong, failingWrites(disk));
    }

    QCOMPARE(fileBytes(path), kTwoRows);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("same-program.txt"))), kTwoRows);
    QVERIFY(!result.ok);
    QVERIFY2(!result.fileChanged, qPrintable(result.error));
    QCOMPARE(disk->written, qint64(0));
}

void TestStepFileSystem::killedSaveLeavesAWholeFile_data()
{
    QTest::addColumn<QStringList>("saveLoopOptions");
    QTest::addColumn<QString>("fileInDir"); // the saved file, relative to the temporary folder

    QTest::newRow("writeStepFile") << QStringList{} << QStringLiteral("program.txt");
    // The window's own auto-run save; its folder does not exist before the first save.
    QTest::newRow("saveAutoRunFile") << QStringList{QStringLiteral("--auto-run")}
                                     << QStringLiteral("KT540 ARM CTRL/auto_run.txt");
}

// A save killed at any moment leaves either the previous file or the new one, whole. Each kill
// first stops the saver and looks at what it has open, so the test knows which kills landed in
// the middle of a write and requires some; the seed of the random delays is printed, and
// KT540_KILL_SEED=SEED repeats a run.
void TestStepFileSystem::killedSaveLeavesAWholeFile()
{
    QFETCH(QStringList, saveLoopOptions);
    QFETCH(QString, fileInDir);
    // The two programs that save_loop writes in turn.
    const QByteArray bytesA = QByteArray("RCFCC1500\r\n").repeated(101);
    const QByteArray bytesB = QByteArray("waitT500\r\nRCAUC2300\r\n").repeated(30);
    constexpr int kMinRounds = 12;
    constexpr int kMaxRounds = 100;
    constexpr int kWantedInsideWrite = 3;

    const quint32 seed = qEnvironmentVariableIsSet("KT540_KILL_SEED") ? qgetenv("KT540_KILL_SEED").toUInt()
                                                                     : QRandomGenerator::system()->generate();
    qInfo("kill delays from seed %u", seed);
    QRandomGenerator random(seed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileInDir);
    int seenA = 0;
    int seenB = 0;
    int insideWrite = 0;
    int round = 0;
    for (; round < kMaxRounds && (round < kMinRounds || insideWrite < kWantedInsideWrite); ++round) {
        const QString where = QStringLiteral("round %1, seed %2").arg(round).arg(seed);
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_PATH), saveLoopOptions + QStringList{path});
        QVERIFY2(saver.waitForReadyRead(30000), "save_loop did not finish its first save");
        QCOMPARE(saver.readAllStandardOutput(), QByteArray("saving\n"));
        QThread::msleep(random.bounded(1, 40));
        const qint64 pid = saver.processId();
        QVERIFY(::kill(pid_t(pid), SIGSTOP) == 0);
        QVERIFY2(waitUntilStopped(pid), qPrintable(where));
        insideWrite += holdsTemporaryFileFor(pid, path) ? 1 : 0;
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable(where + QStringLiteral(": save_loop ended by itself: ")
                            + QString::fromLocal8Bit(saver.readAllStandardError())));

        const QByteArray bytes = fileBytes(path);
        QVERIFY2(bytes == bytesA || bytes == bytesB,
                 qPrintable(where + QStringLiteral(": a file of %1 bytes").arg(bytes.size())));
        (bytes == bytesA ? seenA : seenB) += 1;

        const ParseResult read = readStepFile(path, OverflowPolicy::Refuse);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.program.StepCount, qint16(bytes == bytesA ? 101 : 60));
        QCOMPARE(serializeSteps(read.program), bytes);
    }
    qInfo("%d kills, %d inside a write; whole files after them: %d of the first program, %d of the second",
          round, insideWrite, seenA, seenB);
    QVERIFY2(insideWrite >= kWantedInsideWrite,
             qPrintable(QStringLiteral("only %1 of %2 kills landed inside a write (seed %3)")
                            .arg(insideWrite)
                            .arg(round)
                            .arg(seed)));
}

void TestStepFileSystem::refusedFileIsCopiedBeside_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<QStringList>("earlierCopies"); // names beside program.txt before the copy
    QTest::addColumn<QString>("copyName");          // empty: nothing copied
    QTest::addColumn<QString>("error");

    const QStringList none;
    QTest::newRow("first copy") << Fixture::ReadableFile << none << "program.txt.bad" << QString();
    QTest::newRow("an earlier copy is kept")
        << Fixture::ReadableFile << QStringList{"program.txt.bad"} << "program.txt.bad.1" << QString();
    QTest::newRow("two earlier copies are kept")
        << Fixture::ReadableFile << QStringList{"program.txt.bad", "program.txt.bad.1"} << "program.txt.bad.2"
        << QString();
    QTest::newRow("a dangling link in the way is not written through")
        << Fixture::ReadableFile << QStringList{"dangling:program.txt.bad"} << "program.txt.bad.1" << QString();
    QTest::newRow("through a link: the target's bytes")
        << Fixture::Symlink << none << "program.txt.bad" << QString();
    QTest::newRow("file gone: nothing to keep") << Fixture::Missing << none << QString() << QString();
    QTest::newRow("a pipe is not read") << Fixture::Fifo << none << QString() << utf8("通常のファイルではありません");
}

void TestStepFileSystem::refusedFileIsCopiedBeside()
{
    QFETCH(Fixture, fixture);
    QFETCH(QStringList, earlierCopies);
    QFETCH(QString, copyName);
    QFETCH(QString, error);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFixture(dir, fixture);
    for (const QString &name : earlierCopies) {
        if (name.startsWith(QLatin1String("dangling:")))
            QVERIFY(QFile::link(dir.filePath(QStringLiteral("nowhere.txt")), dir.filePath(name.mid(9))));
        else
            QVERIFY(putFileBytes(dir.filePath(name), "EARLIER " + name.toUtf8()));
    }
    QMap<QString, QByteArray> expected = folderContents(dir.path());

    const KeptCopy kept = keepRefusedFile(path);

    QCOMPARE(kept.ok, error.isEmpty());
    QCOMPARE(kept.error, error);
    QCOMPARE(kept.copyPath, copyName.isEmpty() ? QString() : dir.filePath(copyName));
    if (!copyName.isEmpty())
        expected.insert(copyName, kTwoRows);
    QCOMPARE(folderContents(dir.path()), expected);
}

void TestStepFileSystem::loadAutoRun_data()
{
    QTest::addColumn<Fixture>("fixture");
    QTest::addColumn<int>("kind");
    QTest::addColumn<StepProgram>("program");
    QTest::addColumn<int>("droppedRows");
    QTest::addColumn<QString>("errorStart"); // %1 is the temporary folder
    QTest::addColumn<bool>("fileAfter");     // a regular file at the path afterwards
    QTest::addColumn<QByteArray>("bytesAfter");

    const StepProgram none;
    StepProgram first101;
    while (first101.append(QStringLiteral("RCFCC"), QStringLiteral("1500"))) {
    }

    QTest::newRow("missing file: created empty")
        << Fixture::Missing << int(AutoRunLoad::CreatedEmpty) << none << 0 << QString() << true
        << QByteArray();
    QTest::newRow("missing folders: made, file created empty")
        << Fixture::MissingFolders << int(AutoRunLoad::CreatedEmpty) << none << 0 << QString() << true
        << QByteArray();
    QTest::newRow("existing file: loaded")
        << Fixture::ReadableFile << int(AutoRunLoad::Loaded)
        << programOf({{"RCFCC", "1500"}, {"waitT", "500"}}) << 0 << QString() << true << kTwoRows;
    QTest::newRow("empty file: loaded, no rows")
        << Fixture::EmptyFile << int(AutoRunLoad::Loaded) << none << 0 << QString() << true
        << QByteArray();
    QTest::newRow("102 rows: first 101 kept, file untouched")
        << Fixture::Overlong << int(AutoRunLoad::Loaded) << first101 << 1 << QString() << true
        << QByteArray("RCFCC1500\r\n").repeated(102);
    QTest::newRow("refused file: left untouched")
        << Fixture::NulFile << int(AutoRunLoad::Refused) << none << 0
        << utf8("ファイルを読み込めません: %1/program.txt (テキストファイルではありません (NUL 文字があります))")
        << true << QByteArray("RCFCC\0" "1500\r\n", 12);
    QTest::newRow("folder cannot be made")
        << Fixture::ParentIsFile << int(AutoRunLoad::Failed) << none << 0
        << utf8("フォルダーを作成できません: %1/plain") << false << QByteArray();
    QTest::newRow("path is a folder: refused")
        << Fixture::Folder << int(AutoRunLoad::Refused) << none << 0
        << utf8("ファイルを読み込めません: %1/program.txt (通常のファイルではありません)") << false << QByteArray();
    // Opening a pipe to create the file would wait for a reader.
    QTest::newRow("path is a pipe: refused without waiting")
        << Fixture::Fifo << int(AutoRunLoad::Refused) << none << 0
        << utf8("ファイルを読み込めません: %1/program.txt (通常のファイルではありません)") << false << QByteArray();
}

void TestStepFileSystem::loadAutoRun()
{
    QFETCH(Fixture, fixture);
    QFETCH(int, kind);
    QFETCH(StepProgram, program);
    QFETCH(int, droppedRows);
    QFETCH(QString, errorStart);
    QFETCH(bool, fileAfter);
    QFETCH(QByteArray, bytesAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = makeFixture(dir, fixture);
    const int openBefore = openFileCount();

    const AutoRunLoad load = loadAutoRunFile(path);

    QCOMPARE(openFileCount(), openBefore);
    QCOMPARE(int(load.kind), kind);
    QCOMPARE(load.program, program);
    QCOMPARE(load.droppedRows, droppedRows);
    if (errorStart.isEmpty())
        QVERIFY2(load.error.isEmpty(), qPrintable(load.error));
    else
        QVERIFY2(load.error.startsWith(errorStart.arg(dir.path())), qPrintable(load.error));

    QCOMPARE(QFileInfo(path).isFile(), fileAfter);
    if (fileAfter)
        QCOMPARE(fileBytes(path), bytesAfter);
}

void TestStepFileSystem::autoRunPath_data()
{
    QTest::addColumn<bool>("setXdg");
    QTest::addColumn<QByteArray>("xdg");
    QTest::addColumn<QString>("expected");

    const QString underHome = QStringLiteral("/home/operator/.local/share/KT540 ARM CTRL/auto_run.txt");
    QTest::newRow("XDG_DATA_HOME set") << true << QByteArray("/srv/data")
                                       << QStringLiteral("/srv/data/KT540 ARM CTRL/auto_run.txt");
    QTest::newRow("XDG_DATA_HOME with a final slash")
        << true << QByteArray("/srv/data/") << QStringLiteral("/srv/data/KT540 ARM CTRL/auto_run.txt");
    QTest::newRow("XDG_DATA_HOME unset") << false << QByteArray() << underHome;
    QTest::newRow("XDG_DATA_HOME empty") << true << QByteArray("") << underHome;
    QTest::newRow("XDG_DATA_HOME relative, ignored") << true << QByteArray("data") << underHome;
}

void TestStepFileSystem::autoRunPath()
{
    QFETCH(bool, setXdg);
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);

    qputenv("HOME", "/home/operator");
    if (setXdg)
        qputenv("XDG_DATA_HOME", xdg);
    else
        qunsetenv("XDG_DATA_HOME");

    QCOMPARE(kt540::autoRunPath(), expected);
    QCOMPARE(programFolder(), expected.chopped(int(qstrlen("/auto_run.txt"))));
}

void TestStepFileSystem::autoRunFolderIsMadeWhenMissing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("share"))));
    const QString folder = dir.filePath(QStringLiteral("share/KT540 ARM CTRL"));

    QVERIFY(!QFileInfo::exists(folder));
    const FileResult made = ensureAutoRunFolder();
    QVERIFY2(made.ok, qPrintable(made.error));
    QVERIFY(QFileInfo(folder).isDir());
    QVERIFY(ensureAutoRunFolder().ok); // already there

    QVERIFY(QDir(dir.filePath(QStringLiteral("share"))).removeRecursively());
    const FileResult saved = saveAutoRunFile(kt540::autoRunPath(), programOf({{"RCFCC", "1500"}, {"waitT", "500"}}));
    QVERIFY2(saved.ok, qPrintable(saved.error));
    QCOMPARE(fileBytes(folder + QStringLiteral("/auto_run.txt")), QByteArray("RCFCC1500\r\nwaitT500\r\n"));

    putFileBytes(dir.filePath(QStringLiteral("plain")), "x");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("plain"))));
    const FileResult refused = ensureAutoRunFolder();
    QVERIFY(!refused.ok);
    QCOMPARE(refused.error, utf8("フォルダーを作成できません: %1/plain/KT540 ARM CTRL").arg(dir.path()));
    const FileResult notSaved = saveAutoRunFile(kt540::autoRunPath(), StepProgram{});
    // The save names the file it was for, with the folder's reason.
    QCOMPARE(notSaved.error, utf8("ファイルに書き込めません: %1/plain/KT540 ARM CTRL/auto_run.txt (%2)")
                                 .arg(dir.path(), refused.error));
}

QTEST_GUILESS_MAIN(TestStepFileSystem)
#include "tst_step_file_system.moc"
