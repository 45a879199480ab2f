// The discovery page's device table: one row per announced device, a tick
// column under the selection rule (up to four devices, only two while one
// of them is unnamed) and the device column. Answers from its own list,
// not from the item storage it inherits. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QStandardItemModel>
#include <functional>

#include "KYBData.h"

class KYBDiscoveryModel : public QStandardItemModel {
    Q_OBJECT
public:
    KYBDiscoveryModel(int rows, int columns, QObject* parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // Reloads the rows from the wizard window's discovery list.
    void init();
    // Where init() takes the list from (the wizard window).
    void setDiscoveryListSource(std::function<QList<KYBData>()> source) { listSource_ = std::move(source); }
    // The ticked rows, in table order.
    QList<KYBData> getKYBList() const;
    void sendlistfortopologyupdate();

    // Addresses heard announcing `key` since the rows were last loaded, in
    // order, at most kAddressesKept.
    QList<uint32_t> addressesOf(const QString& key) const { return heard_.value(key).ips; }
    // "one key announced by 10.0.0.7 and 10.0.0.9" once `key` came from an
    // address again after another one (two devices announcing in turn, as
    // boards imaged from one master do; a device that moved to a new address
    // is not one), else empty.
    QString sharedKeyWarning(const QString& key) const;
    static constexpr int kAddressesKept = 4;

    const QList<KYBData>& rows() const { return list_; }
    int tickedCount() const { return tickedCount_; }

signals:
    void updateTopologyDiagram(QList<KYBData> ticked);

public slots:
    void updateKybInfo(const KYBData& record);

private:
    void emitWholeTable(int role);

    QList<KYBData> list_;
    struct Heard {
        QList<uint32_t> ips;
        uint32_t last = 0;
        bool shared = false;
    };
    QHash<QString, Heard> heard_;
    int tickedCount_ = 0;
    bool unnamedTicked_ = false;
    std::function<QList<KYBData>()> listSource_;
};
