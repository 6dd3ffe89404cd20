#pragma once

// The stop-all as the board receives it, written out as the protocol's literals.

#include <QString>
#include <QStringList>

namespace kt540::test {

inline const QStringList kStopAll{"RCFC0", "RCFO0", "RCSU0", "RCSD0", "RCRR0",
                                  "RCRL0", "RCAU0", "RCAD0", "RCNR0", "RCNL0"};

// The stop-all of the precise replay and the way back: the row's own stop code first.
inline QStringList ownStopFirst(const QString &stopCode)
{
    QStringList codes = kStopAll;
    codes.removeOne(stopCode);
    return QStringList{stopCode} + codes;
}

} // namespace kt540::test
