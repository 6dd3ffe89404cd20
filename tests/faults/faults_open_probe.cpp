// A helper process for the open failures at start. The test needs another holder of the port,
// or another user: root may open any device, so a permission error has to be met as someone else.
//
//   faults_open_probe --hold DEVICE     opens DEVICE as the program does, prints "HELD" (or
//                                       "REFUSED <reason>") and keeps it until standard input ends
//   faults_open_probe --window DEVICE   loads the main window on DEVICE with the taught program,
//                                       jogs once, clears the log, and prints what the operator
//                                       saw as one JSON object

#include "fault_rig.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

using namespace kt540;
using namespace kt540::test;

namespace {

void print(const QByteArray &text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    std::fflush(stdout);
}

int holdDevice(const QString &device)
{
    QtSerialLine line;
    const OpenResult opened = line.open(device);
    print(opened.ok() ? QByteArray("HELD\n") : "REFUSED " + opened.reason.toUtf8() + '\n');
    if (!opened.ok())
        return 1;
    char buffer[64];
    while (::read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    line.close();
    return 0;
}

QJsonArray boxesOf(const ScriptedPrompts &prompts)
{
    QJsonArray boxes;
    for (const ScriptedPrompts::Shown &shown : prompts.shown)
        boxes.append(QJsonObject{{"kind", shown.kind}, {"title", shown.title}, {"text", shown.text}});
    return boxes;
}

int showWindow(const QString &device)
{
    Form1Fixture f;
    if (!f.dir.isValid() || !writeFileBytes(f.autoRunPath(), kTaughtFile)) {
        std::fprintf(stderr, "faults_open_probe: no temporary folder for the auto-run file\n");
        return 2;
    }
    f.line = std::make_unique<QtSerialLine>();
    f.build(device, kFaultTimings);

    QJsonObject seen;
    seen["logAtStart"] = QJsonArray::fromStringList(f.log());
    seen["boxesAtStart"] = boxesOf(f.prompts);
    seen["linkOpen"] = f.form->isLinkOpen();
    seen["jogHeldMs"] = heldMs([&] { f.hold(ArmButton::Elbow_up, 300); });
    seen["logAfterJog"] = QJsonArray::fromStringList(f.log());
    seen["boxesAfterJog"] = boxesOf(f.prompts);
    QJsonArray steps;
    for (const Step &step : f.steps())
        steps.append(QJsonArray{step.code, step.duration});
    seen["steps"] = steps;
    seen["autoRunFile"] = QString::fromLatin1(readAll(f.autoRunPath()));
    f.button("cmdCls")->click();
    seen["logAfterClear"] = QJsonArray::fromStringList(f.log());
    print(QJsonDocument(seen).toJson(QJsonDocument::Compact) + '\n');
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption hold(QStringLiteral("hold"), QStringLiteral("Hold DEVICE open."), QStringLiteral("DEVICE"));
    const QCommandLineOption window(QStringLiteral("window"), QStringLiteral("Open the window on DEVICE."),
                                    QStringLiteral("DEVICE"));
    parser.addOptions({hold, window});
    parser.process(app);
    if (parser.isSet(hold))
        return holdDevice(parser.value(hold));
    if (parser.isSet(window))
        return showWindow(parser.value(window));
    std::fprintf(stderr, "faults_open_probe: --hold DEVICE or --window DEVICE\n");
    return 2;
}
