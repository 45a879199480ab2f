#include "XMLReadWriteController.h"
#include "server_list_store.h"

namespace serverMonitor {

QList<ServerMonitorStruct> XmlServerList::servers() const { return store_.getXMLServerData(); }

void XmlServerList::setServers(const QList<ServerMonitorStruct>& servers) { store_.setXmlServerData(servers); }

bool XmlServerList::write() { return store_.writeXML(XMLFileType::SERVER_MONITOR); }

ServerListStore& settingsStoreServerList() {
    static XmlServerList list(*data::XMLReadWriteController::Inst());
    return list;
}

}  // namespace serverMonitor
