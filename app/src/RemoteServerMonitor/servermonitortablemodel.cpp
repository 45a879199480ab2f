/*
 * Keeps a display copy of the server list and works out LED colours from link and server states.
 * Edits go to the list manager, and the list comes back through updateServerList(), which replaces
 * the copy as a whole; setData() alone also changes the copy at once. On each LED status signal,
 * slotNetworkLEDStatusChanged() compares the links and server colours with what was last sent and
 * emits WMI requests just for differences. The remembered link states belong to the process, while
 * the idle flags and port colours belong to the model object.
 */
#include "servermonitortablemodel.h"

#include <QDebug>

#include "NetworkAdapters.h"
#include "NetworkMonitor.h"
#include "XMLReadWriteController.h"
#include "common/kyb_ip_address.h"
#include "serverMonitorManager.h"
#include "serverMonitoring.h"

namespace {

// These go out as the lanPort argument of notifyNewInvokeLedWMICall, both directly and by way of
// getLEDType().
constexpr int kLan1Offset = 118;
constexpr int kLan2Offset = 148;
constexpr int kWifiOffset = 178;

// Link states last seen by the LED rule; one set for the process, as there
// is one set of LEDs.
bool isLan1Connected = false;
bool isLan2Connected = false;
bool isWifiConnected = false;

const char* boolText(bool b) { return b ? "true" : "false"; }

}  // namespace

ServerMonitorTableModel::ServerMonitorTableModel(int rows, int columns, QObject* parent)
    : ServerMonitorTableModel(ServerTableDeps{}, rows, columns, parent) {}

ServerMonitorTableModel::ServerMonitorTableModel(ServerTableDeps deps, int rows, int columns, QObject* parent)
    : QStandardItemModel(rows, columns, parent),
      manager_(deps.manager ? deps.manager : serverMonitor::ServerMonitorManager::Inst()),
      network_(deps.network ? deps.network : networkmonitor::NetworkMonitor::getInst()) {
    auto* store = data::XMLReadWriteController::Inst();
    // value_or() evaluates its argument, so the store is read even when deps supplies the flag.
    hardwareLedSupport_ = deps.hardwareLedSupport.value_or(store->getIsHardwareLEDSupport() != 0);
    serverMonitorSupport_ = deps.serverMonitorSupport.value_or(store->getIsServerMonitorSupport() != 0);
    // Without support there is no worker and no connection to the manager, so later code has to
    // allow for a null worker_.
    if (!serverMonitorSupport_) return;
    if (deps.fillAdapterMap) NetworkAdapters::getInst()->fillDataIntoMap();
    worker_ = deps.makeWorker ? deps.makeWorker() : std::make_unique<serverMonitor::ServerMonitor>();
    // Connected before the manager gets the worker and is asked for its data, so that signals
    // raised by those calls reach this model.
    remoteServerModelAndServerManagerConnection();
    manager_->setServerMonitor(worker_.get());
    manager_->showData();
}

ServerMonitorTableModel::~ServerMonitorTableModel() {
    if (worker_) {
        manager_->setServerMonitor(nullptr);  // the manager outlives this worker
        worker_->setStopServerMonitorThread(false);
        // worker_ is declared first and would be the last member destroyed; resetting it here ends
        // the worker while the rest of the model still exists.
        worker_.reset();
    }
}

void ServerMonitorTableModel::remoteServerModelAndServerManagerConnection() {
    connect(manager_, &serverMonitor::ServerMonitorManager::notifySetServerMonitorListData, this,
            &ServerMonitorTableModel::updateServerList);
    connect(manager_, &serverMonitor::ServerMonitorManager::notifyListNotSaved, this,
            &ServerMonitorTableModel::notifyListNotSaved);
    // With no hardware LEDs the manager's signal is left unconnected, so it leads to no LED
    // request.
    if (hardwareLedSupport_)
        connect(manager_, &serverMonitor::ServerMonitorManager::signalNetworkLEDStatusChanged, this,
                &ServerMonitorTableModel::slotNetworkLEDStatusChanged);
}

void ServerMonitorTableModel::resetRememberedLinkStates() {
    // After this a link that is down counts as unchanged and sends nothing, while a link that is
    // up is reported as new.
    isLan1Connected = isLan2Connected = isWifiConnected = false;
}

QVariant ServerMonitorTableModel::data(const QModelIndex& index, int role) const {
    // Rows are tested against serverList_ and not rowCount(), because the two can differ: the
    // constructor may create rows before a list has arrived, and updateServerList() swaps the list
    // before it resizes the table.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() < 0 || index.row() >= serverList_.size())
        return {};
    const ServerMonitorStruct& s = serverList_.at(index.row());
    switch (index.column()) {
    case StateCol: return int(s.state);
    case ServerNameCol: return s.serverName.trimmed();
    case RefreshIntervalCol: return int(s.refreshInterval);
    case CorrespondingLedCol: return s.correspondingLed;
    case MonitorCol: return s.monitoringEnabled;
    default: return {};
    }
}

QVariant ServerMonitorTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return {};
    // The value only marks the two columns that have an info mark; it is not a text to show.
    if (role == Qt::ToolTipRole) return (section == ServerNameCol || section == CorrespondingLedCol) ? QVariant(true) : QVariant();
    if (role != Qt::DisplayRole) return {};
    switch (section) {
    case ServerNameCol: return QStringLiteral("Server Address");
    case RefreshIntervalCol: return QStringLiteral("Refresh Interval(seconds)");
    case CorrespondingLedCol: return QStringLiteral("Corresponding LED");
    case MonitorCol: return QStringLiteral("Monitor");
    default: return {};
    }
}

Qt::ItemFlags ServerMonitorTableModel::flags(const QModelIndex& index) const {
    switch (index.column()) {
    // Only the check column is selectable, so a selection is made through that column's cells.
    case CheckCol: return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    case StateCol:
    case ServerNameCol:
    case RefreshIntervalCol:
    case CorrespondingLedCol:
    case MonitorCol: return Qt::ItemIsEnabled;
    default: return Qt::NoItemFlags;
    }
}

bool ServerMonitorTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || index.column() != MonitorCol || index.row() < 0 || index.row() >= serverList_.size())
        return false;
    const bool flag = value.toBool();
    ServerMonitorStruct& s = serverList_[index.row()];
    s.monitoringEnabled = flag;
    // A server just switched on counts as not confirmed, whatever its state was before.
    s.state = flag ? NOT_CONFIRMED : NOT_MONITORED;
    // The manager may answer with a new list that replaces serverList_, so the reference s must
    // not be used after this call.
    manager_->setServerMonitoringFlag(index.row(), flag);
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

int ServerMonitorTableModel::GetMonitoredServerCount() const {
    int count = 0;
    for (const ServerMonitorStruct& s : serverList_)
        if (s.monitoringEnabled) ++count;
    return count;
}

int ServerMonitorTableModel::getLEDType(const QString& label) {
    // The comparison is exact, and 0 stands for a label that is none of the three ports.
    if (label == LANPORT_1) return kLan1Offset;
    if (label == LANPORT_2) return kLan2Offset;
    if (label == WIFIPORT) return kWifiOffset;
    return 0;
}

void ServerMonitorTableModel::onServerAdded(QString monitorUrl, int refreshInterval) {
    ServerMonitorStruct s;
    s.serverName = monitorUrl;
    s.refreshInterval = refreshInterval;
    s.monitoringEnabled = true;
    // The display copy is not touched here; the new row appears when the manager sends its list.
    manager_->updateServerData(s);
}

void ServerMonitorTableModel::removeSelectedServer(QList<int> rows) {
    // Rows are turned into entries before the manager is called, so a removal cannot shift the
    // rows still to be handled. Rows outside the list are dropped.
    QList<ServerMonitorStruct> chosen;
    for (int row : rows)
        if (row >= 0 && row < serverList_.size()) chosen.append(serverList_.at(row));
    manager_->removeServerDatas(chosen);
}

void ServerMonitorTableModel::updateServerList(QList<ServerMonitorStruct> server_list) {
    // Replaced before setRowCount(), so that views asking for data while rows are inserted already
    // get the new entries.
    serverList_ = std::move(server_list);
    const int count = serverList_.size();
    setRowCount(count);
    if (count == kServerTableMaxServers) {
        qInfo() << "Maximux Server Added :" << count;
        emit notifyMaximumServerAdded();
    } else if (count == 0) {
        qInfo() << "No Server Present in remote server monitor list";
        emit notifyEmptyServerList();
    } else {
        emit notifyActivateAddRemoveButtons();
    }
    emit notifyServerListChanged();
    // setRowCount() signals nothing when the count stays the same, so changed contents are
    // announced here. Three servers in six columns give the range (0,0) to (2,5).
    emit dataChanged(index(0, 0), index(qMax(0, count - 1), columnCount() - 1), {Qt::DisplayRole});
}

void ServerMonitorTableModel::monitorAllServers() {
    QList<int> rows;
    // Servers already monitored are left out, so their entries are not set again.
    for (int i = 0; i < serverList_.size(); ++i)
        if (!serverList_.at(i).monitoringEnabled) rows.append(i);
    if (!rows.isEmpty()) manager_->setServerMonitoringFlag(rows, true);
}

void ServerMonitorTableModel::sendLinkChange(bool up, bool& remembered, const char* what, int offset) {
    // Only a change is sent. The remembered value starts as false, so a link that is down from the
    // start sends nothing.
    if (up == remembered) return;
    remembered = up;
    workingColour_ = up ? LAN_LED_GREEN : LAN_LED_LINK_DOWN;
    qInfo() << what << boolText(up) << boolText(up) << "Color " << workingColour_;
    portColours_.clear();  // the server colours of every port go out again below
    emit notifyNewInvokeLedWMICall(workingColour_, offset, SET_UPDATE_LED_GROUP_ATTRIBUTE);
}

void ServerMonitorTableModel::slotNetworkLEDStatusChanged(QList<ServerMonitorStruct> serverlist) {
    // Links come first: a change clears portColours_, which makes the comparison at the end of
    // this method fail if there are server colours to send.
    sendLinkChange(network_->getLAN1NetworkStatus(), isLan1Connected, "network status LAN 1", kLan1Offset);
    sendLinkChange(network_->getLAN2NetworkStatus(), isLan2Connected, "network status LAN2", kLan2Offset);
    sendLinkChange(network_->getWIFINetworkStatus(), isWifiConnected, "network status WIFI", kWifiOffset);

    QMap<QString, LAN_LED_COLOR> colours;
    for (const ServerMonitorStruct& s : serverlist) {
        // Every state other than NOT_CONFIRMED counts as green.
        const LAN_LED_COLOR colour = s.state == NOT_CONFIRMED ? LAN_LED_AMBER : LAN_LED_GREEN;
        const QString label = s.correspondingLed.trimmed();
        if (label.isEmpty()) continue;
        auto it = colours.find(s.correspondingLed);
        if (it == colours.end())
            colours.insert(s.correspondingLed, colour);
        else if (it.value() != colour)
            it.value() = LAN_LED_ALTERNATE;
    }

    // A port that has a server again loses its idle mark, so green is sent once more after its
    // last server has gone. A lost link need not clear the mark, since sendLinkChange() sends
    // green when the link returns.
    if (colours.contains(LANPORT_1)) idleGreenLan1_ = false;
    if (colours.contains(LANPORT_2)) idleGreenLan2_ = false;
    if (colours.contains(WIFIPORT)) idleGreenWifi_ = false;

    if (!serverlist.isEmpty()) {
        const auto idle = [&](bool up, const QString& label, bool& sent, const char* what, int offset) {
            // Idle green needs a link that is up, no server colour on the port and no earlier idle
            // green still in force.
            if (!up || colours.contains(label) || sent) return;
            sent = true;
            qInfo() << what;
            emit notifyNewInvokeLedWMICall(LAN_LED_GREEN, offset, SET_UPDATE_LED_GROUP_ATTRIBUTE);
        };
        idle(network_->getLAN1NetworkStatus(), LANPORT_1, idleGreenLan1_,
             "notifyNewInvokeLedWMICall to set LED1 as GREEN", kLan1Offset);
        idle(network_->getLAN2NetworkStatus(), LANPORT_2, idleGreenLan2_,
             "notifyNewInvokeLedWMICall to set LED2 as GREEN", kLan2Offset);
        idle(network_->getWIFINetworkStatus(), WIFIPORT, idleGreenWifi_,
             "notifyNewInvokeLedWMICall to set WIFI LED as GREEN", kWifiOffset);
    }

    // Equal maps send nothing, which keeps repeated status signals from repeating WMI requests. On
    // any difference the whole map is sent, including ports whose colour stayed the same.
    if (colours == portColours_) return;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        qInfo() << "LAN port:: " << it.key() << "LED Data - Color:: " << int(it.value())
                << "LED bit number :: " << getLEDType(it.key());
        emit notifyNewInvokeLedWMICall(it.value(), getLEDType(it.key()), SET_UPDATE_LED_GROUP_ATTRIBUTE);
    }
    portColours_ = colours;
}

int ServerMonitorTableModel::serversNotWatched() const { return worker_ ? worker_->unwatchedCount() : 0; }
