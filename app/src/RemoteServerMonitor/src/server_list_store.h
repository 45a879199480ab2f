// Where the monitored-server list is kept between runs: the desktop
// program's settings store (file type 8). Tests give the worker and the
// manager one of their own.
#pragma once

#include <QList>
#include <functional>

#include "server_monitor_struct.h"

namespace data {
class XMLReadWriteController;
}

namespace serverMonitor {

class ServerListStore {
public:
    virtual ~ServerListStore() = default;
    // The list as read at start-up or last handed over (after a refused
    // write: what the file holds).
    virtual QList<ServerMonitorStruct> servers() const = 0;
    // Replaces the held list; nothing is written yet.
    virtual void setServers(const QList<ServerMonitorStruct>& servers) = 0;
    // Writes the held list to the server list file without waiting for it;
    // `done` runs later on this thread, false when it was refused (the held
    // list is then what the file holds).
    virtual void write(std::function<void(bool written)> done) = 0;
};

// The server list of a settings store (file type 8).
class XmlServerList : public ServerListStore {
public:
    explicit XmlServerList(data::XMLReadWriteController& store) : store_(store) {}
    QList<ServerMonitorStruct> servers() const override;
    void setServers(const QList<ServerMonitorStruct>& servers) override;
    void write(std::function<void(bool written)> done) override;

private:
    data::XMLReadWriteController& store_;
};

// The server list of the process's settings store.
ServerListStore& settingsStoreServerList();

}  // namespace serverMonitor
