#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace kt540 {

// The about box: program title and version, this program's notice and the disclaimer.
// Modeless, without an owner window and without a task-bar button; closing it destroys it.
class frmAbout : public QDialog {
    Q_OBJECT
public:
    frmAbout();

private:
    void createControls();
    void cmdOK_Click();

    QLabel *picIcon = nullptr;
    QPushButton *cmdOK = nullptr;
    QLabel *lblTitle = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
};

} // namespace kt540
