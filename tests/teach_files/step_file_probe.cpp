// Runs one program-file operation for the file-system test, which starts it as another user
// when the test itself runs as root (root reads and writes through any permission bits).
//   step_file_probe exists PATH   prints FileExists(PATH)
//   step_file_probe write PATH    saves "RCFCC1500" / "waitT500"; prints "ok" or the reason

#include "step_file.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kt540;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: step_file_probe exists|write PATH\n");
        return 1;
    }
    const QString &path = args.at(2);
    if (args.at(1) == QLatin1String("exists")) {
        std::printf("%d\n", int(FileExists(path)));
        return 0;
    }
    if (args.at(1) == QLatin1String("write")) {
        StepProgram program;
        program.append(QStringLiteral("RCFCC"), QStringLiteral("1500"));
        program.append(QStringLiteral("waitT"), QStringLiteral("500"));
        const FileResult written = writeStepFile(path, program);
        std::printf("%s\n", written.ok ? "ok" : qPrintable(written.error));
        return written.ok ? 0 : 3;
    }
    std::fprintf(stderr, "unknown action\n");
    return 1;
}
