// Saves two different programs to one path, alternately, until it is killed. The file-system
// test kills it at random moments and expects the file to hold one of the two whole, so the
// rows here must match the bytes written out in that test.
//
//   save_loop PATH              through writeStepFile, as the save-as command saves
//   save_loop --auto-run PATH   through saveAutoRunFile, as the end of a recording and the exit
//                               save; it makes the folder first when it is missing
//
// Prints "saving" once the first save is complete; exits 2 when a save fails.

#include "step_file.h"

#include <QCoreApplication>

#include <cstdio>

using namespace kt540;

namespace {

StepProgram programA() // "RCFCC1500\r\n" 101 times
{
    StepProgram program;
    while (program.append(QStringLiteral("RCFCC"), QStringLiteral("1500"))) {
    }
    return program;
}

StepProgram programB() // "waitT500\r\nRCAUC2300\r\n" 30 times
{
    StepProgram program;
    for (int pair = 0; pair < 30; ++pair) {
        program.append(QStringLiteral("waitT"), QStringLiteral("500"));
        program.append(QStringLiteral("RCAUC"), QStringLiteral("2300"));
    }
    return program;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool autoRunSave = arguments.value(0) == QLatin1String("--auto-run");
    if (autoRunSave)
        arguments.removeFirst();
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: save_loop [--auto-run] PATH\n");
        return 1;
    }
    const QString path = arguments.at(0);
    const auto save = autoRunSave ? saveAutoRunFile : writeStepFile;
    const StepProgram programs[] = {programA(), programB()};
    for (unsigned long saves = 0;; ++saves) {
        const FileResult saved = save(path, programs[saves % 2]);
        if (!saved.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(saved.error));
            return 2;
        }
        if (saves == 0) {
            std::printf("saving\n");
            std::fflush(stdout);
        }
    }
}
