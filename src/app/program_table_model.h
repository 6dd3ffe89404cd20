#pragma once

#include "step_program.h"

#include <QAbstractTableModel>
#include <functional>

namespace kt540 {

// The program's rows in use as a table: row number, motion and button named by the joint that
// moves when the row plays (the jog button that sends its code, as the log names a jog), time (as
// the replay reads it, where that is not the text itself) and code. Only the time is edited,
// whichever cell the edit starts on; the change itself is left to `changeTime`, which says whether
// it was taken.
class ProgramTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { RowNumber, Motion, Button, Time, Code, ColumnCount };

    using ChangeTime = std::function<bool(int row, const QString &typed)>;
    ProgramTableModel(const StepProgram &program, ChangeTime changeTime, QObject *parent = nullptr);

    // The program changed under the table: every row is read again.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QModelIndex buddy(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;

private:
    QString motionText(int row) const;
    QString timeText(int row) const;

    const StepProgram &program_;
    ChangeTime changeTime_;
    int shownRows_; // the rows the views were last told of
};

} // namespace kt540
