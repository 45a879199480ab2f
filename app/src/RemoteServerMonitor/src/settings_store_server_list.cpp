// The server list in the desktop program's settings store.
#include "server_list_store.h"

namespace serverMonitor {

namespace {

// Until the settings store is linked: a list kept in memory only.
class MemoryServerList : public ServerListStore {
public:
    QList<ServerMonitorStruct> servers() const override { return list_; }
    void setServers(const QList<ServerMonitorStruct>& servers) override { list_ = servers; }
    bool write() override { return false; }

private:
    QList<ServerMonitorStruct> list_;
};

}  // namespace

ServerListStore& settingsStoreServerList() {
    static MemoryServerList store;
    return store;
}

}  // namespace serverMonitor
