#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace kt540 {

// The splash window: a borderless white window with the logo banner, shown at start. Its
// timer ticks once; the owner then closes and destroys the window and opens the main window.
class Form2 : public QWidget {
    Q_OBJECT
public:
    static constexpr int kShowMs = 1500;

    // showMs is how long the splash stays up; tests pass a short time.
    explicit Form2(int showMs = kShowMs, QWidget *parent = nullptr);

signals:
    // The one tick of Timer1. The window must not destroy itself here: its timer is still
    // emitting, so the owner does it.
    void timer1Ticked();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // Runs once, before the window is first visible.
    void Form_Load();

    int showMs_;
    bool loaded_ = false;
    QLabel *Picture1 = nullptr;
    QTimer *Timer1 = nullptr;
};

} // namespace kt540
