// The USB power page's table: one row per software-switchable port that
// has a name, read once from the board; column 1 switches the port.
#pragma once

#include <QList>
#include <QStandardItemModel>
#include <QString>
#include <utility>

#include "BoardCalls.h"

class UsbPwrCtrlModel : public QStandardItemModel {
    Q_OBJECT
public:
    explicit UsbPwrCtrlModel(int rows = 0, int columns = 2, QObject* parent = nullptr);
    UsbPwrCtrlModel(boardpages::BoardCalls& calls, int rows = 0, int columns = 2, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    int portOfRow(int row) const { return ports_.value(row).first; }

private:
    void readPorts();

    QList<std::pair<int, std::pair<QString, bool>>> ports_;
    boardpages::BoardCalls& calls_;
    uint32_t switchable_ = 0;
    int portCount_ = 10;
};
