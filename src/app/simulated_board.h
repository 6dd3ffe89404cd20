#pragma once

#include <QObject>
#include <QPoint>
#include <QSize>
#include <QProcess>
#include <QString>

namespace kt540 {

// The simulated board the port menu offers for trying the program without the arm:
// kt540-board-sim from the folder this program was started from, with its window, at the
// real line's pace. It runs only while it is the chosen port and never outlives this program.
class SimulatedBoard : public QObject {
    Q_OBJECT
public:
    // programFolder holds kt540-board-sim; nothing else is searched.
    explicit SimulatedBoard(QString programFolder, QObject *parent = nullptr);
    ~SimulatedBoard() override;

    struct Started {
        QString device; // its pseudo-terminal; empty when it did not start
        QString error;  // why it did not start, for the operator
    };
    // Starts it with its window's frame at windowAt, or gives the running one's device.
    Started start(QPoint windowAt);
    void stop();
    bool isRunning() const;
    QString device() const { return device_; }
    QString program() const;
    qint64 processId() const { return process_.processId(); }

signals:
    // One line of its trace, e.g. "12.345678 RX RCAUC".
    void traceLine(const QByteArray &line);
    // It ended by itself (killed, crashed, closed by its own window), not through stop();
    // device was its pseudo-terminal.
    void ended(const QString &device);

private:
    QString waitForDevice();
    void readTrace();
    void noteFinished();

    QString programFolder_;
    QProcess process_;
    QString device_;
};

// The size the simulator's window takes by itself, without its frame; its place beside the
// main window is worked out from it.
inline constexpr QSize kSimulatedBoardWindowSize{577, 678};

// What the port memory keeps when the simulated board was the operator's choice.
QString simulatedBoardChoice();

} // namespace kt540
