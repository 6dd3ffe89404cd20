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

#include <csignal>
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

StepProgram threeRows()
{
    return programOf({{"RCAUC", "2300"}, {"waitT", "100"}, {"RCAU0", ""}});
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
    void asAnotherUser_data();
    void asAnotherUser();
    void killedSaveLeavesAWholeFile_data();
    void killedSaveLeavesAWholeFile();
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
}

// Permission cases that root passes through: the probe runs as nobody when we are root.
void TestStepFileSystem::asAnotherUser()
{
    QFETCH(QString, action);
    QFETCH(int, fileMode);
    QFETCH(int, folderMode);
    QFETCH(QString, outputStart);
    QFETCH(QByteArray, bytesAfter);

    const bool root = ::geteuid() == 0;
    uid_t uid = 0;
    gid_t gid = 0;
    if (root) {
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody)
            QSKIP("running as root and there is no user nobody to drop to");
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(setMode(dir.path(), 0755));
    // A copy in the open folder, so that nobody can run it whatever guards the build folder.
    const QString probe = dir.filePath(QStringLiteral("step_file_probe"));
    QVERIFY(QFile::copy(QStringLiteral(PROBE_PATH), probe));
    QVERIFY(setMode(probe, 0755));

    const QString folder = dir.filePath(QStringLiteral("programs"));
    const QString path = folder + QStringLiteral("/program.txt");
    QVERIFY(QDir().mkdir(folder));
    QVERIFY(putFileBytes(path, "OLD\r\n"));
    QVERIFY(setMode(path, mode_t(fileMode)));
    QVERIFY(setMode(folder, mode_t(folderMode)));
    const auto restoreModes = qScopeGuard([&] { setMode(folder, 0755); });

    QProcess process;
    if (root) {
        process.setChildProcessModifier([uid, gid] {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                ::_exit(126);
        });
    }
    process.start(probe, {action, path});
    QVERIFY2(process.waitForFinished(30000), qPrintable(process.errorString()));
    if (root && process.exitCode() == 126)
        QSKIP("running as root and cannot switch to user nobody");
    const QString output = QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    QVERIFY2(output.startsWith(outputStart),
             qPrintable(output + QStringLiteral(" / ") + QString::fromLocal8Bit(process.readAllStandardError())));

    setMode(path, 0644);
    QCOMPARE(fileBytes(path), bytesAfter);
    setMode(folder, 0755);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("program.txt")});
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

// A save killed at any moment leaves either the previous file or the new one, whole.
void TestStepFileSystem::killedSaveLeavesAWholeFile()
{
    QFETCH(QStringList, saveLoopOptions);
    QFETCH(QString, fileInDir);
    // The two programs that save_loop writes in turn.
    const QByteArray bytesA = QByteArray("RCFCC1500\r\n").repeated(101);
    const QByteArray bytesB = QByteArray("waitT500\r\nRCAUC2300\r\n").repeated(30);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(fileInDir);
    int seenA = 0;
    int seenB = 0;
    for (int round = 0; round < 12; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(SAVE_LOOP_PATH), saveLoopOptions + QStringList{path});
        QVERIFY2(saver.waitForReadyRead(30000), "save_loop did not finish its first save");
        QCOMPARE(saver.readAllStandardOutput(), QByteArray("saving\n"));
        QThread::msleep(QRandomGenerator::global()->bounded(1, 40));
        saver.kill();
        QVERIFY(saver.waitForFinished(30000));
        QVERIFY2(saver.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("save_loop ended by itself: ")
                            + QString::fromLocal8Bit(saver.readAllStandardError())));

        const QByteArray bytes = fileBytes(path);
        QVERIFY2(bytes == bytesA || bytes == bytesB,
                 qPrintable(QStringLiteral("round %1: a file of %2 bytes").arg(round).arg(bytes.size())));
        (bytes == bytesA ? seenA : seenB) += 1;

        const ParseResult read = readStepFile(path, OverflowPolicy::Refuse);
        QVERIFY2(read.ok, qPrintable(read.error));
        QCOMPARE(read.program.StepCount, qint16(bytes == bytesA ? 101 : 60));
        QCOMPARE(serializeSteps(read.program), bytes);
    }
    qInfo("whole files after the kills: %d of the first program, %d of the second", seenA, seenB);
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
    QTest::newRow("refused file: failed, file untouched")
        << Fixture::NulFile << int(AutoRunLoad::Failed) << none << 0
        << utf8("ファイルを読み込めません: %1/program.txt (テキストファイルではありません (NUL 文字があります))")
        << true << QByteArray("RCFCC\0" "1500\r\n", 12);
    QTest::newRow("folder cannot be made")
        << Fixture::ParentIsFile << int(AutoRunLoad::Failed) << none << 0
        << utf8("フォルダーを作成できません: %1/plain") << false << QByteArray();
    QTest::newRow("path is a folder")
        << Fixture::Folder << int(AutoRunLoad::Failed) << none << 0
        << utf8("ファイルを作成できません: %1/program.txt (") << false << QByteArray();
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
