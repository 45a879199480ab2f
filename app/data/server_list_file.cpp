// The server list: "ArrayOfServerMonitor" of "ServerMonitorElement"
// entries, each built from the entry template; values are element texts.
// Its flag is spelled "1"/"0" (the application list says "true"/"false").
#include <QDomDocument>

#include "XMLReadWriteController.h"
#include "common/xml_values.h"
#include "list_file_writer.h"

namespace data {

// Rebuilds serverList_ from firstEntry and the sibling elements after it, stopping at the first
// with another tag. The old list is dropped even when nothing is found, and false means that no
// entry was read.
bool XMLReadWriteController::parseServerMonitoringXML(QDomElement firstEntry) {
    serverList_.clear();
    for (QDomElement entry = firstEntry; !entry.isNull() && entry.tagName() == QLatin1String("ServerMonitorElement");
         entry = entry.nextSiblingElement()) {
        // A new record for each entry, so a value the entry lacks keeps the struct's default, such
        // as 60 for the interval, and not the previous server's.
        ServerMonitorStruct record;
        for (QDomElement value = entry.firstChild().toElement(); !value.isNull(); value = value.nextSiblingElement())
            setServerData(value, record);
        serverList_.append(record);
    }
    return !serverList_.isEmpty();
}

// Tags not named here are passed over. State, port and countdown are not among them, so a record
// just read is NOT_CONFIRMED with countdown 0, due at the worker's next tick.
void XMLReadWriteController::setServerData(const QDomElement& element, ServerMonitorStruct& record) {
    const QString name = element.tagName();
    const QString text = element.text();
    if (name == QLatin1String("ServerName"))
        record.serverName = text;
    else if (name == QLatin1String("RefreshIntervalValue"))
        record.refreshInterval = common::decimalNumber(text);
    else if (name == QLatin1String("ServerMonitoringEnabled"))
        record.monitoringEnabled = common::decimalNumber(text) != 0;
    else if (name == QLatin1String("ServerKey"))
        record.key = common::decimalNumber64(text);
}

bool XMLReadWriteController::writeServerMonitorXML(XMLFileType::XML_FILE_TYPE type) {
    return writeServers(type, serverList_);
}

// Takes the list as an argument, so servers other than those in serverList_ can be written the
// same way.
bool XMLReadWriteController::writeServers(XMLFileType::XML_FILE_TYPE type, const QList<ServerMonitorStruct>& servers) {
    return writeList(type, servers, [this](QDomElement& entry, const ServerMonitorStruct& record) {
        writeServerMonitorDataIntoXML(entry, record);
    });
}

void XMLReadWriteController::writeServerMonitorDataIntoXML(QDomElement& entry, const ServerMonitorStruct& record) {
    for (QDomElement value = entry.firstChild().toElement(); !value.isNull(); value = value.nextSiblingElement())
        addServerDataTagData(value, record);
}

// A QDomElement is a handle to a shared node, so the new text lands in the entry being built even
// though the caller passes its loop variable.
void XMLReadWriteController::addServerDataTagData(QDomElement& element, const ServerMonitorStruct& record) {
    const QString name = element.tagName();
    QString text;
    if (name == QLatin1String("ServerName"))
        text = record.serverName;
    else if (name == QLatin1String("RefreshIntervalValue"))
        text = QString::number(record.refreshInterval);
    else if (name == QLatin1String("ServerMonitoringEnabled"))
        text = record.monitoringEnabled ? QStringLiteral("1") : QStringLiteral("0");
    else if (name == QLatin1String("ServerKey"))
        text = QString::number(record.key);
    else
        return;  // keeps the template's text
    while (!element.firstChild().isNull()) element.removeChild(element.firstChild());
    // The old children have to be gone by now: text() joins all text below an element, so a
    // template's 60 followed by a new 30 would read back as 6030.
    element.appendChild(element.ownerDocument().createTextNode(text));
}

}  // namespace data
