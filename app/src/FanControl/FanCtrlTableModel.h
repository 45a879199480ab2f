// The rows of one fan's curve table, backed by its points: column 0 the
// point number, 1 the temperature, 2 the duty, 3 an empty margin. The
// delegate reads temperatures and duties from the points, not from data().
#pragma once

#include <QStandardItemModel>

#include "FanCtrlTypes.h"

class FanCtrlTableModel : public QStandardItemModel {
    Q_OBJECT
public:
    FanCtrlTableModel(int rows, int columns, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // -1 keeps a value; rows outside the table are refused.
    bool setData(int row, int temperature, int duty);
    bool getData(int row, int* temperature, int* duty) const;
    // Repaints the value cells and refreshes open input fields.
    void refreshModel();

    using QStandardItemModel::setData;

private:
    int rows_;
    int columns_;
    FanCtrlData points_;
};
