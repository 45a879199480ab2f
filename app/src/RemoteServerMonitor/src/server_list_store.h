// Where the monitored-server list is kept between runs: the desktop
// program's settings store (file type 8). Tests give the worker and the
// manager one of their own.
#pragma once

#include <QList>

#include "server_monitor_struct.h"

namespace data {
class XMLReadWriteController;
}

namespace serverMonitor {

class ServerListStore {
public:
    virtual ~ServerListStore() = default;
    // The list as read at start-up or last handed over.
    virtual QList<ServerMonitorStruct> servers() const = 0;
    // Replaces the held list; nothing is written yet.
    virtual void setServers(const QList<ServerMonitorStruct>& servers) = 0;
    // Writes the held list to the server list file; false when that failed.
    virtual bool write() = 0;
};

// The server list of a settings store (file type 8).
class XmlServerList : public ServerListStore {
public:
    explicit XmlServerList(data::XMLReadWriteController& store) : store_(store) {}
    QList<ServerMonitorStruct> servers() const override;
    void setServers(const QList<ServerMonitorStruct>& servers) override;
    bool write() override;

private:
    data::XMLReadWriteController& store_;
};

// The server list of the process's settings store.
ServerListStore& settingsStoreServerList();

}  // namespace serverMonitor
