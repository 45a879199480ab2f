// The application table's model: one row per watched application, in the
// watcher's order. It owns the one application watcher and turns the
// operator's edits into list-manager calls; the rows change only when the
// manager publishes the watcher's new list (updateAppList).
#pragma once

#include <QList>
#include <QStandardItemModel>
#include <functional>

#include "Linux/iAppMonitor.h"
#include "WDTApplicationData.h"

class AppMonitorModel : public QStandardItemModel {
    Q_OBJECT
public:
    // Columns, on which the page, the delegate and the header agree.
    enum Column {
        ColSelect = 0,
        ColState = 1,
        ColName = 2,
        ColTimeOut = 3,
        ColRestart = 4,
        ColLed = 5,
        ColMonitor = 6,
    };

    // Makes the watcher from the stored records (copied by the watcher).
    using WatcherFactory = std::function<appMonitor::iAppMonitor*(Wdt_Application* apps, int count)>;
    // An empty factory makes the real watcher (the default).
    static void setWatcherFactory(WatcherFactory factory);

    AppMonitorModel(int rows, int columns, QObject* parent = nullptr);
    ~AppMonitorModel() override;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // False for a row outside the list.
    bool getMonitoringEnabled(int row) const;

signals:
    void notifyAppListChanged();
    void notifyMaximumApplicationAdded();
    void notifyEmptyAppList();
    void notifyActivateAddRemoveButtons();
    void notifySetStartMonitoringText(bool start);
    // An added application the watcher did not take, and why.
    void notifyApplicationNotAdded(const QString& why);

public slots:
    void onApplicationAdded(QString fileName);
    void updateAppList(QList<appMonitor::WDTApplicationData> app_list_data);
    void stopMonitoringAll(int monitor_enable);
    void removeSelectedApps(QList<int>& rowIds);

private:
    bool validRow(int row) const { return row >= 0 && row < rows_.size(); }

    QList<appMonitor::WDTApplicationData> rows_;
    appMonitor::iAppMonitor* watcher_ = nullptr;
};
