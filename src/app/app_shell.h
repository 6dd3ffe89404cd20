#pragma once

#include "form1.h"
#include "form2.h"
#include "frm_about.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace kt540 {

// Owns the program's three windows, one instance of each, created when first shown, and
// decides when the program ends: when neither the main window nor the about box is open (a
// minimized about box, which has no task-bar button, no longer counts once the main window is closed).
class AppShell : public QObject {
    Q_OBJECT
public:
    // splashMs is how long the splash window stays up; tests pass a short time.
    explicit AppShell(Form1Services services, int splashMs = Form2::kShowMs);
    ~AppShell() override;
    AppShell(const AppShell &) = delete;
    AppShell &operator=(const AppShell &) = delete;

    // Program start: shows the splash window and nothing else.
    void start();
    // Opens the about box, or brings the open one to the front.
    void showAboutBox();

    Form2 *splash() const { return splash_; }
    Form1 *mainWindow() const { return form1_.get(); }
    frmAbout *aboutBox() const { return about_; }

signals:
    void mainWindowShown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void splashTicked();
    void showMainWindow();
    void quitWhenNoWindowOpen();

    Form1Services services_;
    int splashMs_;
    bool quitOnLastWindowClosedBefore_;
    QPointer<Form2> splash_;
    std::unique_ptr<Form1> form1_; // never deleted on close: its handlers may still be running
    QPointer<frmAbout> about_;     // deletes itself when closed
};

} // namespace kt540
