/*
 * Supplies the table from rows_, a copy of the application list, and sends changes to
 * WDTApplicationManager instead of writing them there itself. The manager answers with
 * notifySetAppMonitorListData, on which updateAppList replaces the rows and tells the page which
 * buttons and texts apply. The constructor loads the stored list, creates the watcher and lends it
 * to the manager; the destructor takes it back before deleting it. The QStandardItemModel base
 * provides the row and column counts, not the cell values.
 */
#include "AppMonitorModel.h"

#include <QtGlobal>
#include <algorithm>
#include <vector>

#include "AppMonitorNewApplication.h"
#include "Linux/AppMonitorLinux.h"
#include "WDTApplicationManager.h"
#include "watched_applications.h"
#include "XMLReadWriteController.h"

using appMonitor::WDTApplicationData;
using appMonitor::WDTApplicationManager;

namespace {

// Empty until setWatcherFactory fills it. Being a local static, it is created on first use,
// whatever the order of static initialisation.
AppMonitorModel::WatcherFactory& watcherFactory() {
    static AppMonitorModel::WatcherFactory factory;
    return factory;
}

// The caller owns the returned watcher: the model deletes it in its destructor.
appMonitor::iAppMonitor* makeWatcher(Wdt_Application* apps, int count) {
    if (watcherFactory()) return watcherFactory()(apps, count);
    return new appMonitor::AppMonitorLinux(apps, count, &WDTApplicationManager::LogginxgHandler,
                                           &WDTApplicationManager::StateChange);
}

const char* yesNo(bool on) { return on ? "true" : "false"; }

}  // namespace

// Affects only models constructed afterwards; an empty factory brings AppMonitorLinux back.
void AppMonitorModel::setWatcherFactory(WatcherFactory factory) { watcherFactory() = std::move(factory); }

AppMonitorModel::AppMonitorModel(int rows, int columns, QObject* parent) : QStandardItemModel(rows, columns, parent) {
    // Only the watched part gets rows and a place in the watcher; the kept part is handed to the
    // manager below.
    const appMonitor::StoredApplications stored = appMonitor::splitStoredApplications(
        data::XMLReadWriteController::Inst()->getXMLAppData(), appMonitor::AppMonitorLinux::kApplicationLimit);
    std::vector<Wdt_Application> apps;
    apps.reserve(stored.watched.size());
    for (const WDTApplicationData& app : stored.watched) {
        rows_.append(app);
        apps.push_back(*app.getApp());
    }
    // The array is local to the constructor, so a watcher must not hold on to this pointer. With
    // nothing stored the count is 0 and the pointer may be null.
    watcher_ = makeWatcher(apps.data(), static_cast<int>(apps.size()));

    auto* manager = WDTApplicationManager::Inst();
    manager->setKeptApplications(stored.kept);
    // Connected before getApplist, so that a list published by that call already reaches
    // updateAppList.
    connect(manager, &WDTApplicationManager::notifySetAppMonitorListData, this, &AppMonitorModel::updateAppList);
    manager->setAppMonitor(watcher_);
    manager->getApplist();
}

AppMonitorModel::~AppMonitorModel() {
    auto* manager = WDTApplicationManager::Inst();
    // The manager only borrows the watcher: it must not keep a freed one.
    if (manager->appMonitor() == watcher_) {
        // Done only while the manager still holds this model's watcher; one set by another model
        // in the meantime is left alone.
        manager->setAppMonitor(nullptr);
        manager->setKeptApplications({});
    }
    if (watcher_) {
        // Monitoring is stopped while the watcher still exists, then the watcher is freed.
        watcher_->stopMonitorAll(2);
        delete watcher_;
        watcher_ = nullptr;
    }
}

// Answers the display role alone, so readers such as the delegate have to use that role. The name
// is trimmed for show only; onApplicationAdded compares the untrimmed names.
QVariant AppMonitorModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || !validRow(index.row())) return {};
    const WDTApplicationData& app = rows_.at(index.row());
    switch (index.column()) {
        case ColState: return static_cast<int>(app.getState());
        case ColName: return app.getName().trimmed();
        case ColTimeOut: return app.getTimeOutValue();
        case ColRestart: return app.getFailureMax();
        case ColLed: return app.getLedMonitoringEnabled();
        case ColMonitor: return app.getMonitoringEnabled();
        default: return {};
    }
}

QVariant AppMonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // The answer for this role is a yes, not a text to display.
    if (role == Qt::ToolTipRole) {
        // The two titles whose information icon opens a legend.
        if (section == ColName || section == ColLed) return true;
        return {};
    }
    if (role != Qt::DisplayRole) return {};
    switch (section) {
        case ColName: return QStringLiteral("Application Status");
        case ColTimeOut: return QStringLiteral("Timeout Value(seconds)");
        case ColRestart: return QStringLiteral("Restart System");
        case ColLed: return QStringLiteral("HW LED");
        case ColMonitor: return QStringLiteral("Monitor");
        default: return {};
    }
}

// Only the check box column is selectable, so the chosen rows are known from its selection. The
// switch columns are not marked editable because the delegate calls setData on a click without
// opening an editor.
Qt::ItemFlags AppMonitorModel::flags(const QModelIndex& index) const {
    switch (index.column()) {
        case ColSelect: return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
        case ColTimeOut:
        case ColRestart: return Qt::ItemIsEditable | Qt::ItemIsEnabled;
        case ColState:
        case ColName:
        case ColLed:
        case ColMonitor: return Qt::ItemIsEnabled;
        default: return Qt::NoItemFlags;
    }
}

bool AppMonitorModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !validRow(index.row())) return false;
    // The edit is made on a copy and handed to the manager; the table follows when the manager
    // publishes its list. True therefore means the change was passed on, not that the value was
    // accepted as given.
    WDTApplicationData app = rows_.at(index.row());
    switch (index.column()) {
        case ColTimeOut:
            qInfo("Modified TimeOut to %d", value.toInt());
            app.setTimeOutValue(value.toInt());
            break;
        case ColRestart:
            qInfo("Modified Restart Count to %d", value.toInt());
            app.setFailureMax(value.toInt());
            break;
        case ColLed:
            qInfo("Modified monitor via led status to %d", value.toBool());
            app.setLedMonitoringEnabled(value.toBool());
            break;
        case ColMonitor:
            qInfo("Modified monitor status to %d", value.toBool());
            app.setMonitoringEnabled(value.toBool());
            break;
        default: return false;
    }
    WDTApplicationManager::Inst()->updateApplicationData(app);
    return true;
}

// A row out of range counts as not monitored.
bool AppMonitorModel::getMonitoringEnabled(int row) const {
    return validRow(row) && rows_.at(row).getMonitoringEnabled();
}

void AppMonitorModel::onApplicationAdded(QString fileName) {
    const std::optional<WDTApplicationData> app = appMonitor::newApplicationRecord(fileName);
    // No record could be made from the file name, so nothing is added and no notice is sent.
    if (!app) return;
    qInfo("Added [%s] to Monitoring List", qUtf8Printable(app->getName()));
    WDTApplicationManager::Inst()->updateApplicationData(*app);
    // The list just published says whether the watcher took it.
    const bool taken = std::any_of(rows_.cbegin(), rows_.cend(),
                                   [&](const WDTApplicationData& row) { return row.getName() == app->getName(); });
    // The notice is limited to a full list; a record missing for another reason is not reported
    // here.
    if (!taken && rows_.size() >= appMonitor::AppMonitorLinux::kApplicationLimit)
        emit notifyApplicationNotAdded(QStringLiteral("%1 applications are watched already.")
                                           .arg(appMonitor::AppMonitorLinux::kApplicationLimit));
}

void AppMonitorModel::updateAppList(QList<WDTApplicationData> app_list_data) {
    rows_ = std::move(app_list_data);
    // rows_ is replaced first, because changing the row count notifies the view, which may ask for
    // data at once.
    setRowCount(static_cast<int>(rows_.size()));

    const int count = static_cast<int>(rows_.size());
    // Exactly one of three signals goes out for each list: full, empty, or in between.
    if (count == appMonitor::AppMonitorLinux::kApplicationLimit) {
        qInfo() << "Maximux Application Added :" << count;
        emit notifyMaximumApplicationAdded();
    } else if (count == 0) {
        qInfo() << "No Application Present in app monitor list :" << count;
        emit notifyEmptyAppList();
    } else {
        emit notifyActivateAddRemoveButtons();
    }

    bool anyUnmonitored = false;
    for (const WDTApplicationData& app : rows_) {
        qInfo("Application Name :[%s] Monitoring Status : [%s] Monitoring led Status : [%s]TimeoutValue : [%d] "
              "Restart Count : [%d] App Running Status : [%d]",
              qUtf8Printable(app.getName()), yesNo(app.getMonitoringEnabled()), yesNo(app.getLedMonitoringEnabled()),
              app.getTimeOutValue(), app.getFailureMax(), static_cast<int>(app.getState()));
        // One unmonitored application is enough: monitored, unmonitored, monitored gives true. An
        // empty list gives false.
        anyUnmonitored = anyUnmonitored || !app.getMonitoringEnabled();
    }
    emit notifySetStartMonitoringText(anyUnmonitored);
    emit notifyAppListChanged();
    // Needed because a list of unchanged length alters no row count, so the view would keep its
    // old values. With no rows there is no valid last index to name.
    if (count > 0) emit dataChanged(index(0, 0), index(count - 1, columnCount() - 1));
}

void AppMonitorModel::stopMonitoringAll(int monitor_enable) {
    WDTApplicationManager::Inst()->stopMonitoringAll(monitor_enable);
}

// The records are copied out before the manager is called, since a newly published list would
// replace rows_ and shift the row numbers. Numbers out of range are dropped.
void AppMonitorModel::removeSelectedApps(QList<int>& rowIds) {
    QList<WDTApplicationData> chosen;
    for (int row : rowIds)
        if (validRow(row)) chosen.append(rows_.at(row));
    WDTApplicationManager::Inst()->removeApplicationDatas(chosen);
}
