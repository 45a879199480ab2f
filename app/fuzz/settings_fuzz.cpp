// panelapp's settings files under arbitrary contents: the first byte picks
// the file, the rest is written as it, on an emulated board with the
// program folder laid out as an install lays it out. A fresh store then
// reads it as panelapp does (schema check, reader, the restore of its own
// files with the reboot request) and once more with the reader alone. What
// panelapp's own files gave when read as valid must survive its own write:
// the file written passes its check and reads back the same.
#include <QList>

#include "XMLReadWriteController.h"
#include "fuzz_target.h"
#include "settings_harness.h"

namespace {

using Type = XMLFileType::XML_FILE_TYPE;

constexpr Type kTypes[] = {XMLFileType::WDT_APPLICATION,    XMLFileType::WDT_ADVANCED_SETTING,
                           XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::EDID_SETTING,
                           XMLFileType::KYB_STATE,          XMLFileType::PAIRED_INFO,
                           XMLFileType::SERVER_MONITOR};

// A store of the harness's own for each step (panelapp's lives in Inst()).
struct Store : data::XMLReadWriteController {};

bool sameApps(const QList<appMonitor::WDTApplicationData>& a, const QList<appMonitor::WDTApplicationData>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        if (x.getName() != y.getName() || x.getPath() != y.getPath() || x.getTimeOutValue() != y.getTimeOutValue() ||
            x.getFailureMax() != y.getFailureMax() || x.getFailureCount() != y.getFailureCount() ||
            x.getMonitoringEnabled() != y.getMonitoringEnabled() ||
            x.getLedMonitoringEnabled() != y.getLedMonitoringEnabled() || x.getFirstFailure() != y.getFirstFailure() ||
            x.getState() != y.getState() || x.getPreviousState() != y.getPreviousState())
            return false;
    }
    return true;
}

bool sameServers(const QList<ServerMonitorStruct>& a, const QList<ServerMonitorStruct>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const auto &x = a[i], &y = b[i];
        if (x.serverName != y.serverName || x.monitoringEnabled != y.monitoringEnabled ||
            x.refreshInterval != y.refreshInterval || x.key != y.key)
            return false;
    }
    return true;
}

// Writes what the store read and reads the file it made.
void checkRewrite(Store& read, Type type) {
    Store writer;
    switch (type) {
        case XMLFileType::WDT_APPLICATION:
            writer.setXmlAppData(read.getXMLAppData());
            break;
        case XMLFileType::SERVER_MONITOR:
            writer.setXmlServerData(read.getXMLServerData());
            break;
        default:
            return;  // the service's files (the advanced settings too): only read here
    }
    if (!writer.writeXML(type)) __builtin_trap();
    Store again;
    if (!again.readXML(type)) __builtin_trap();
    switch (type) {
        case XMLFileType::WDT_APPLICATION:
            if (!sameApps(again.getXMLAppData(), read.getXMLAppData())) __builtin_trap();
            break;
        case XMLFileType::SERVER_MONITOR:
            if (!sameServers(again.getXMLServerData(), read.getXMLServerData())) __builtin_trap();
            break;
        default:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qtfuzz::settingsFileInput<Store>(data, size, kTypes, checkRewrite);
}
