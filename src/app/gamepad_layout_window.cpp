/*
 * Shows, for each pad role, the controls assigned to it, a toggle button that asks the GamepadJog
 * to learn a new control for that role, and the controls held right now. The role rows are lit
 * when a held control belongs to them. The window keeps no layout of its own: it reads the
 * GamepadJog each time that object signals a change, and it sends role assignments and option
 * changes back to it. The only state it keeps is heldNow_, which is refilled from the reader
 * whenever the controller changes and then updated by each press and release. Hiding the window
 * cancels any learning that is still waiting.
 */
#include "gamepad_layout_window.h"

#include "looks.h"
#include "pad_jog.h"
#include "pad_reader.h"
#include "texts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>

namespace kt540 {

namespace {

// Stop and Play have texts of their own, and every other role takes the editor's button caption,
// looked up by the role's enum value.
QString roleName(PadRole role)
{
    switch (role) {
    case PadRole::Stop:
        return text::t(text::GamepadRoleStop);
    case PadRole::Play:
        return text::t(text::GamepadRolePlay);
    default:
        return text::t(text::EditorButtonShown[static_cast<int>(role)]);
    }
}

} // namespace

// Qt::Tool makes this a tool window that belongs to its parent.
GamepadLayoutWindow::GamepadLayoutWindow(GamepadJog &jog, QWidget *parent)
    : QWidget(parent, Qt::Tool), jog_(jog)
{
    setObjectName(QStringLiteral("gamepadLayout"));
    setWindowTitle(text::t(text::GamepadLayoutTitle));
    auto *layout = new QVBoxLayout(this);
    controller_ = new QLabel(this);
    controller_->setWordWrap(true);
    layout->addWidget(controller_);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(text::t(text::GamepadRoleColumn), this), 0, 0);
    grid->addWidget(new QLabel(text::t(text::GamepadControlColumn), this), 0, 1);
    // There is one grid row per role, placed at row i + 1 because row 0 holds the column headings.
    for (int i = 0; i < kPadRoleCount; ++i) {
        const auto role = static_cast<PadRole>(i);
        Row &row = rows_[index(role)];
        row.role = new QLabel(roleName(role), this);
        row.controls = new QLabel(this);
        row.controls->setAutoFillBackground(true);
        // The buddy ties the role name to its controls label, so a mnemonic or screen reader
        // reaches the controls from the name.
        row.role->setBuddy(row.controls);
        row.assign = new QPushButton(text::t(text::GamepadAssign), this);
        row.assign->setCheckable(true);
        row.assign->setAccessibleName(text::t(text::GamepadAssign) + QLatin1Char(' ') + roleName(role));
        grid->addWidget(row.role, i + 1, 0);
        grid->addWidget(row.controls, i + 1, 1);
        grid->addWidget(row.assign, i + 1, 2);
        // Checking the button starts learning for this role, and unchecking it stops learning;
        // showLayout later sets each button's checked state again to match jog_.learning().
        connect(row.assign, &QPushButton::clicked, this, [this, role](bool checked) {
            if (checked)
                jog_.learn(role);
            else
                jog_.stopLearning();
        });
    }
    layout->addLayout(grid);
    held_ = new QLabel(this);
    layout->addWidget(held_);
    startPlays_ = new QCheckBox(text::t(text::GamepadStartPlays), this);
    startPlays_->setChecked(jog_.startPlays());
    connect(startPlays_, &QCheckBox::toggled, &jog_, &GamepadJog::setStartPlays);
    layout->addWidget(startPlays_);
    auto *buttons = new QHBoxLayout;
    standard_ = new QPushButton(text::t(text::GamepadStandardLayout), this);
    connect(standard_, &QPushButton::clicked, &jog_, &GamepadJog::restoreStandardLayout);
    auto *close = new QPushButton(text::t(text::GamepadClose), this);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    buttons->addWidget(standard_);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(&jog_, &GamepadJog::currentControllerChanged, this, &GamepadLayoutWindow::showController);
    connect(&jog_, &GamepadJog::layoutChanged, this, &GamepadLayoutWindow::showLayout);
    connect(&jog_, &GamepadJog::learningChanged, this, &GamepadLayoutWindow::showLayout);
    connect(&jog_, &GamepadJog::controlChanged, this, &GamepadLayoutWindow::controlChanged);
    // Also fills the role rows and the held line through showLayout and showHeld, so the window is
    // complete before it is first shown.
    showController();
}

// Tells whether a role's row is lit by reading its background back: the row is lit only when that
// colour equals kHighlightWhite.
bool GamepadLayoutWindow::isLit(PadRole role) const
{
    return looks::backColour(rows_[index(role)].controls) == looks::kHighlightWhite;
}

void GamepadLayoutWindow::hideEvent(QHideEvent *event)
{
    // A role left waiting for its control would take the next press far from this window.
    jog_.stopLearning();
    QWidget::hideEvent(event);
}

void GamepadLayoutWindow::showController()
{
    const GamepadReader *reader = jog_.currentController();
    controller_->setText(reader ? text::t(text::GamepadShown).arg(reader->info().name) : text::t(text::GamepadNone));
    // A new controller replaces the held set with what that reader holds now, or with an empty set
    // when there is no reader.
    heldNow_ = reader ? reader->held() : std::set<PadControl>{};
    showLayout();
}

void GamepadLayoutWindow::showLayout()
{
    const PadLayout layout = jog_.layout();
    for (int i = 0; i < kPadRoleCount; ++i) {
        const auto role = static_cast<PadRole>(i);
        Row &row = rows_[index(role)];
        const bool waiting = jog_.learning() == role;
        QStringList names;
        for (PadControl control : layout.controlsOf(role))
            names.append(padControlName(control));
        // A role waiting to learn shows the press prompt; otherwise it shows the unassigned text
        // when it has no controls, or else its control names joined, for example two controls
        // shown as the first name, the joiner, then the second name.
        row.controls->setText(waiting ? text::t(text::GamepadPressNow)
                              : names.isEmpty() ? text::t(text::GamepadUnassigned)
                                                : names.join(text::t(text::GamepadControlsJoin)));
        row.assign->setChecked(waiting);
    }
    showHeld();
}

// Keeps heldNow_ in step with the pad: a press inserts the control and a release erases it, and
// because it is a set a repeated press or release changes nothing.
void GamepadLayoutWindow::controlChanged(PadControl control, bool down)
{
    if (down)
        heldNow_.insert(control);
    else
        heldNow_.erase(control);
    showHeld();
}

void GamepadLayoutWindow::showHeld()
{
    const PadLayout layout = jog_.layout();
    // A role is lit when any held control maps to it; a held control with no role is still listed
    // but lights no row.
    std::array<bool, kPadRoleCount> lit{};
    QStringList names;
    for (PadControl control : heldNow_) {
        names.append(padControlName(control));
        if (const std::optional<PadRole> role = layout.roleOf(control))
            lit[index(*role)] = true;
    }
    held_->setText(names.isEmpty() ? text::t(text::GamepadHeldNothing)
                                   : text::t(text::GamepadHeldNow).arg(names.join(text::t(text::GamepadControlsJoin))));
    // rows_ and lit are both indexed through index(role), so row i takes the highlight exactly
    // when its role was marked.
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        looks::setBackColour(rows_[i].controls, lit[i] ? looks::kHighlightWhite
                                                       : looks::systemColour(looks::SystemColour::ButtonFace));
    }
}

} // namespace kt540
