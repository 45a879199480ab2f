#include "XMLReadWriteController.h"
#include "server_list_store.h"

namespace serverMonitor {

QList<ServerMonitorStruct> XmlServerList::servers() const { return store_.getXMLServerData(); }

void XmlServerList::setServers(const QList<ServerMonitorStruct>& servers) { store_.setXmlServerData(servers); }

void XmlServerList::write(std::function<void(bool written)> done) {
    store_.saveList(XMLFileType::SERVER_MONITOR, std::move(done));
}

ServerListStore& settingsStoreServerList() {
    static XmlServerList list(*data::XMLReadWriteController::Inst());
    return list;
}

}  // namespace serverMonitor
