#include "servermonitor_test_support.h"

#include <QMutex>

#include "common/kyb_ip_address.h"

namespace srvtest {

QList<ServerMonitorStruct> FakeStore::servers() const {
    std::lock_guard lock(mutex_);
    return held;
}

void FakeStore::setServers(const QList<ServerMonitorStruct>& servers) {
    std::lock_guard lock(mutex_);
    if (!filed_) filed_ = held;
    held = servers;
}

void FakeStore::write(std::function<void(bool)> done) {
    bool written = false;
    {
        std::lock_guard lock(mutex_);
        if (writeFails) {
            held = filed_.value_or(held);
        } else {
            ++writes_;
            written_ = held;
            filed_ = held;
            written = true;
        }
    }
    done(written);
}

int FakeStore::writes() const {
    std::lock_guard lock(mutex_);
    return writes_;
}

QList<ServerMonitorStruct> FakeStore::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

bool ManualTicks::waitForTick() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stopped_ || released_ > started_; });
    if (stopped_) return false;
    ++started_;
    return true;
}

void ManualTicks::tickDone() {
    std::lock_guard lock(mutex_);
    ++done_;
    changed_.notify_all();
}

void ManualTicks::stop() {
    std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

void ManualTicks::release(int count) {
    std::lock_guard lock(mutex_);
    released_ += count;
    changed_.notify_all();
}

bool ManualTicks::waitDone(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return done_ >= released_; });
}

bool ManualTicks::step(int count) {
    bool ok = true;
    for (int i = 0; i < count && ok; ++i) {
        release();
        ok = waitDone();
    }
    return ok;
}

bool ManualTicks::waitStopped(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return stopped_; });
}

int ManualTicks::done() const {
    std::lock_guard lock(mutex_);
    return done_;
}

SignalLog::SignalLog(ServerMonitorManager& manager) {
    a_ = QObject::connect(
        &manager, &ServerMonitorManager::notifySetServerMonitorListData, &manager,
        [this](QList<ServerMonitorStruct> list) {
            std::lock_guard lock(mutex_);
            ++listChanges_;
            last_ = list;
        },
        Qt::DirectConnection);
    b_ = QObject::connect(
        &manager, &ServerMonitorManager::signalNetworkLEDStatusChanged, &manager,
        [this](QList<ServerMonitorStruct>) {
            std::lock_guard lock(mutex_);
            ++tickEnds_;
        },
        Qt::DirectConnection);
}

SignalLog::~SignalLog() {
    QObject::disconnect(a_);
    QObject::disconnect(b_);
}

int SignalLog::listChanges() const {
    std::lock_guard lock(mutex_);
    return listChanges_;
}

int SignalLog::tickEnds() const {
    std::lock_guard lock(mutex_);
    return tickEnds_;
}

QList<ServerMonitorStruct> SignalLog::lastList() const {
    std::lock_guard lock(mutex_);
    return last_;
}

ServerMonitorStruct server(const QString& name, long long key, int interval, bool monitoring) {
    ServerMonitorStruct s;
    s.serverName = name;
    s.key = key;
    s.refreshInterval = interval;
    s.monitoringEnabled = monitoring;
    return s;
}

void bringUp(ServerMonitor& worker, bool lan1, bool lan2) {
    worker.onEthernet1ConenctStatus(lan1, LANPORT_1, lan1 ? QStringLiteral("10.200.0.1") : QString());
    worker.onEthernet2ConenctStatus(lan2, LANPORT_2, lan2 ? QStringLiteral("10.201.0.1") : QString());
    worker.onWirelessConenctStatus(false, WIFIPORT, QString());
}

namespace {

QMutex g_logMutex;
QStringList g_log;
QtMessageHandler g_previous = nullptr;

void captureMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    {
        QMutexLocker lock(&g_logMutex);
        g_log.append(message);
    }
    if (g_previous && type != QtInfoMsg) g_previous(type, context, message);
}

}  // namespace

LogCapture::LogCapture() {
    QMutexLocker lock(&g_logMutex);
    g_log.clear();
    g_previous = qInstallMessageHandler(captureMessage);
}

LogCapture::~LogCapture() { qInstallMessageHandler(g_previous); }

QStringList LogCapture::lines() const {
    QMutexLocker lock(&g_logMutex);
    return g_log;
}

bool LogCapture::contains(const QString& text) const {
    for (const QString& line : lines())
        if (line.contains(text)) return true;
    return false;
}

}  // namespace srvtest
