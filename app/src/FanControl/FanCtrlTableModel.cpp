/*
 * Serves a curve table's fixed texts, the point numbers and column titles, and keeps the editable
 * values apart in a point list. Temperatures and duties pass through the three-argument setData
 * and getData, which emit nothing, so refreshModel has to follow before views notice a change.
 */
#include "FanCtrlTableModel.h"

FanCtrlTableModel::FanCtrlTableModel(int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent), rows_(rows), columns_(columns), points_(rows) {}

QVariant FanCtrlTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole && index.column() == 0) return QString::number(index.row() + 1);
    if (role == Qt::TextAlignmentRole) return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

QVariant FanCtrlTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const char* const kTitles[] = {"Trigger Point", "Trigger Temp.", "PWM Level"};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 3)
        return QString::fromLatin1(kTitles[section]);
    return {};
}

// Without flags a view neither selects a cell nor starts editing it by itself.
Qt::ItemFlags FanCtrlTableModel::flags(const QModelIndex&) const { return Qt::NoItemFlags; }

bool FanCtrlTableModel::setData(int row, int temperature, int duty) { return points_.setData(row, temperature, duty); }

bool FanCtrlTableModel::getData(int row, int* temperature, int* duty) const {
    return points_.getData(row, temperature, duty);
}

void FanCtrlTableModel::refreshModel() {
    // The range ends in column 3, which a narrower table lacks.
    if (rows_ <= 0 || columns_ < 4) return;
    emit dataChanged(index(0, 1), index(rows_ - 1, 3));
}
