/*
 * Turns the readers' presses into jog, stop and play signals. Each reader is connected as the
 * finder reports it and becomes the current controller. A press looks up its control in that
 * controller's layout, which is made on first use from the settings or from the standard layout.
 * Held controls sit in holding_ with the button they pressed and are counted per button in
 * holders_. So jogPressed fires on the first holder, and jogReleased or jogLost only after the
 * last one.
 */
#include "pad_jog.h"

#include "pad_finder.h"

#include <QSettings>

namespace kt540 {

namespace {

constexpr char kOnKey[] = "jog/gamepad";
constexpr char kStartPlaysKey[] = "jog/gamepad-start-plays";

bool rememberedFlag(const QString &settingsPath, const char *key)
{
    // An empty path reads as off without opening any file.
    return !settingsPath.isEmpty()
           && QSettings(settingsPath, QSettings::IniFormat).value(QLatin1String(key), false).toBool();
}

void rememberFlag(const QString &settingsPath, const char *key, bool on)
{
    if (!settingsPath.isEmpty())
        QSettings(settingsPath, QSettings::IniFormat).setValue(QLatin1String(key), on);
}

} // namespace

bool GamepadJog::rememberedOn(const QString &settingsPath)
{
    return rememberedFlag(settingsPath, kOnKey);
}

void GamepadJog::rememberOn(const QString &settingsPath, bool on)
{
    rememberFlag(settingsPath, kOnKey, on);
}

GamepadJog::GamepadJog(GamepadFinder &finder, QString settingsPath, QObject *parent)
    : QObject(parent), settingsPath_(std::move(settingsPath))
{
    startPlays_ = rememberedFlag(settingsPath_, kStartPlaysKey);
    // Readers found before this object existed are taken up too, and the last of them becomes
    // current.
    for (GamepadReader *reader : finder.readers())
        watch(reader);
    connect(&finder, &GamepadFinder::readerAdded, this, &GamepadJog::watch);
}

void GamepadJog::watch(GamepadReader *reader)
{
    connect(reader, &GamepadReader::pressed, this,
            [this, reader](PadControl control, qint64 timestamp) { pressed(reader, control, timestamp); });
    connect(reader, &GamepadReader::released, this,
            [this, reader](PadControl control, qint64 timestamp) { released(reader, control, timestamp); });
    connect(reader, &GamepadReader::lost, this, [this, reader] { lost(reader); });
    // Once the current reader is deleted, current_ reads null through QPointer. This tells the
    // layout window so; it emits whenever current_ is null after any watched reader's deletion.
    connect(reader, &QObject::destroyed, this, [this] {
        if (!current_)
            emit currentControllerChanged();
    });
    makeCurrent(reader);
}

void GamepadJog::makeCurrent(GamepadReader *reader)
{
    if (current_ == reader)
        return;
    current_ = reader;
    emit currentControllerChanged();
}

PadLayout &GamepadJog::layoutOf(GamepadReader *reader)
{
    const QString &key = reader->info().key;
    auto it = layouts_.find(key);
    // There is one layout per controller key, so two controllers of one model share it. It is
    // loaded once and kept here, and each change is saved as it is made.
    if (it == layouts_.end()) {
        it = layouts_.emplace(key, settingsPath_.isEmpty() ? PadLayout::standard()
                                                           : PadLayout::remembered(settingsPath_, key)).first;
    }
    return it->second;
}

PadLayout GamepadJog::layout() const
{
    if (!current_)
        return PadLayout::standard();
    // layoutOf may add the layout to the map, hence the const_cast. A copy is returned.
    return const_cast<GamepadJog *>(this)->layoutOf(current_);
}

void GamepadJog::restoreStandardLayout()
{
    if (!current_)
        return;
    // The standard layout is saved in full, which replaces this controller's old settings group.
    layoutOf(current_) = PadLayout::standard();
    if (!settingsPath_.isEmpty())
        PadLayout::standard().save(settingsPath_, current_->info().key);
    emit layoutChanged();
}

void GamepadJog::learn(PadRole role)
{
    // A second learn() replaces the role being waited for.
    learning_ = role;
    emit learningChanged();
}

void GamepadJog::stopLearning()
{
    if (!learning_)
        return;
    learning_.reset();
    emit learningChanged();
}

void GamepadJog::setStartPlays(bool on)
{
    if (startPlays_ == on)
        return;
    startPlays_ = on;
    rememberFlag(settingsPath_, kStartPlaysKey, on);
}

void GamepadJog::pressed(GamepadReader *reader, PadControl control, qint64 timestamp)
{
    makeCurrent(reader);
    emit controlChanged(control, true);
    PadLayout &layout = layoutOf(reader);
    const std::optional<PadRole> role = layout.roleOf(control);
    // A stop button stops even while a role waits to be taught: a run may be going on.
    if (learning_ && (role != PadRole::Stop || learning_ == PadRole::Stop)) {
        // assign takes the role from every control that had it, and overwrites this control's
        // former role.
        layout.assign(*std::exchange(learning_, std::nullopt), control);
        if (!settingsPath_.isEmpty())
            layout.save(settingsPath_, reader->info().key);
        emit layoutChanged();
        emit learningChanged();
        return;
    }
    if (!role)
        return;
    if (*role == PadRole::Stop) {
        emit stopPressed();
        return;
    }
    // Start does nothing unless the operator has allowed it.
    if (*role == PadRole::Play) {
        if (startPlays_)
            emit playPressed();
        return;
    }
    const ArmButton button = *jogButtonOf(*role);
    holding_[{reader, control}] = button;
    // Example: the left shoulder button and its trigger both open the gripper, so holders_ goes to
    // 1 and then 2. Only the first press emits jogPressed.
    if (++holders_[button] == 1)
        emit jogPressed(button, timestamp);
}

void GamepadJog::released(GamepadReader *reader, PadControl control, qint64 timestamp)
{
    // Shown as released even when it held no jog button, such as a stop button or a control
    // pressed while learning.
    emit controlChanged(control, false);
    const auto it = holding_.find({reader, control});
    if (it == holding_.end())
        return;
    const ArmButton button = it->second;
    holding_.erase(it);
    if (letGo(button))
        emit jogReleased(button, timestamp);
}

void GamepadJog::lost(GamepadReader *reader)
{
    std::vector<ArmButton> lostButtons;
    // Every held control of this reader is dropped and shown released. A button still held from
    // another controller stays pressed and gets no jogLost.
    for (auto it = holding_.begin(); it != holding_.end();) {
        if (it->first.first != reader) {
            ++it;
            continue;
        }
        emit controlChanged(it->first.second, false);
        if (letGo(it->second))
            lostButtons.push_back(it->second);
        it = holding_.erase(it);
    }
    // The signals go out only after the loop has finished changing holding_.
    for (ArmButton button : lostButtons)
        emit jogLost(button);
}

bool GamepadJog::letGo(ArmButton button)
{
    int &count = holders_[button];
    // The count never goes below zero; zero means no control holds the button.
    if (count > 0)
        --count;
    return count == 0;
}

} // namespace kt540
