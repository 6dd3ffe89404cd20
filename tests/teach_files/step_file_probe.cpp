// Runs one program-file operation for the file-system test, which starts it as another user
// when the test itself runs as root (root reads and writes through any permission bits).
//   step_file_probe exists PATH   prints FileExists(PATH)
//   step_file_probe write PATH    saves "RCFCC1500" / "waitT500"; prints "ok" or the reason
//   step_file_probe write-long PATH   the same with 101 rows of a 100-digit duration (over 10 KB)
//   step_file_probe load PATH     the start-up load: prints its outcome and the reason
//   step_file_probe keep PATH     keepRefusedFile: prints "kept COPY" or "not kept REASON"

#include "step_file.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kt540;

namespace {

const char *outcomeName(AutoRunLoad::Kind kind)
{
    switch (kind) {
    case AutoRunLoad::Loaded:
        return "loaded";
    case AutoRunLoad::CreatedEmpty:
        return "created";
    case AutoRunLoad::Refused:
        return "refused";
    case AutoRunLoad::Failed:
        return "failed";
    }
    return "?";
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: step_file_probe exists|write|write-long|load|keep PATH\n");
        return 1;
    }
    const QString &path = args.at(2);
    if (args.at(1) == QLatin1String("exists")) {
        std::printf("%d\n", int(FileExists(path)));
        return 0;
    }
    if (args.at(1) == QLatin1String("write") || args.at(1) == QLatin1String("write-long")) {
        StepProgram program;
        if (args.at(1) == QLatin1String("write-long")) {
            while (program.append(QStringLiteral("RCFCC"), QString(100, QLatin1Char('7')))) {
            }
        } else {
            program.append(QStringLiteral("RCFCC"), QStringLiteral("1500"));
            program.append(QStringLiteral("waitT"), QStringLiteral("500"));
        }
        const FileResult written = writeStepFile(path, program);
        std::printf("%s\n", written.ok ? "ok" : qPrintable(written.error));
        return written.ok ? 0 : 3;
    }
    if (args.at(1) == QLatin1String("load")) {
        const AutoRunLoad load = loadAutoRunFile(path);
        std::printf("%s %s\n", outcomeName(load.kind), qPrintable(load.error));
        return 0;
    }
    if (args.at(1) == QLatin1String("keep")) {
        const KeptCopy kept = keepRefusedFile(path);
        std::printf("%s %s\n", kept.ok ? "kept" : "not kept", qPrintable(kept.ok ? kept.copyPath : kept.error));
        return 0;
    }
    std::fprintf(stderr, "unknown action\n");
    return 1;
}
