/*
 * Lists the board's switchable USB ports and switches their power. The constructor reads the ports
 * once into ports_, and data() answers from there without asking the board again. setData sends a
 * switch request to the board and records the outcome in the same row. The calls object is held by
 * reference and must outlive the model.
 */
#include "UsbPwrCtrlModel.h"

#include <array>

namespace {
constexpr int kNameSize = 200;
}

UsbPwrCtrlModel::UsbPwrCtrlModel(int rows, int columns, QObject* parent)
    : UsbPwrCtrlModel(boardpages::facadeCalls(), rows, columns, parent) {}

UsbPwrCtrlModel::UsbPwrCtrlModel(boardpages::BoardCalls& calls, int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent), calls_(calls) {
    readPorts();
}

void UsbPwrCtrlModel::readPorts() {
    unsigned int mask = 0;
    // If either mask cannot be read, ports_ stays empty and the row count stays as the constructor
    // was given it.
    if (calls_.GetUsbPowerSWSupport(&mask) != boardpages::kStatusSuccess) return;
    switchable_ = mask;
    unsigned int powered = 0;
    if (calls_.GetUsbPowerStatusByGroup(&powered) != boardpages::kStatusSuccess) return;
    // Port numbers double as bit numbers in both masks: port 3 is bit 0x8.
    for (int port = 0; port < portCount_; ++port) {
        // One byte more than the board is offered, so the name always ends.
        std::array<char, kNameSize + 1> name{};
        if (calls_.GetUsbPowerAvailableUsbPort(port, name.data(), kNameSize) != 0) continue;
        if (!(switchable_ & (1u << port))) continue;
        QString text = QString::fromUtf8(name.data()).replace(",", " / ");
        // Skipped ports leave no gap, so a row number is not a port number. The port is stored
        // along with its row for setData and portOfRow.
        ports_.append({port, {text, (powered & (1u << port)) != 0}});
    }
    setRowCount(static_cast<int>(ports_.size()));
}

QVariant UsbPwrCtrlModel::data(const QModelIndex& index, int role) const {
    // The base class may have been given more rows than there are ports, so the row is checked
    // against ports_.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= ports_.size()) return {};
    const auto& row = ports_[index.row()];
    if (index.column() == 0) return row.second.first;
    if (index.column() == 1) return row.second.second;
    return {};
}

QVariant UsbPwrCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    if (section == 0) return QStringLiteral("Port Name");
    if (section == 1) return QStringLiteral("Power Switch");
    return {};
}

// Only the switch column is enabled. The name column takes no flags, so it cannot be selected.
Qt::ItemFlags UsbPwrCtrlModel::flags(const QModelIndex& index) const {
    return index.column() == 1 ? Qt::ItemIsEnabled : Qt::NoItemFlags;
}

bool UsbPwrCtrlModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != 1 || index.row() < 0 || index.row() >= ports_.size()) return false;
    auto& row = ports_[index.row()];
    const bool wanted = value.toBool();
    // A refused switch leaves the port as it was: the switch snaps back.
    row.second.second = calls_.SetUsbPowerBySingle(row.first, wanted) == boardpages::kStatusSuccess ? wanted : !wanted;
    emit dataChanged(index, index, {Qt::EditRole});
    // True means the request was handled, even when the board refused it.
    return true;
}
