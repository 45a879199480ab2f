// guardservice's settings files under arbitrary contents: the first byte
// picks the file, the rest is written as it, on an emulated board with the
// schemas and default copies installed. A fresh store then reads it as the
// service does (schema check, reader, repair with its reboot request) and
// once more with the reader alone. What a file read as valid gave must
// survive the service's own write: the file written passes its schema and
// reads back the same (a file the service writes and later repairs would
// reboot the device over and over).
#include <QList>
#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/program_directory.h"
#include "fuzz_target.h"
#include "settings_harness.h"

namespace {

using Type = XMLFileType::XML_FILE_TYPE;

constexpr Type kTypes[] = {XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::WDT_PLT_DEPENDENCY,
                           XMLFileType::EDID_SETTING,         XMLFileType::KYB_STATE,
                           XMLFileType::KYB_PLAYER_FAILOVER,  XMLFileType::PAIRED_INFO};

// A store of the harness's own for each step (the service's lives in Inst()).
struct Store : dataB::XMLReadWriteControllerbase {};

bool samePairs(const QList<PairedInfoStruct>& a, const QList<PairedInfoStruct>& b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (std::memcmp(&a[i], &b[i], sizeof a[i]) != 0) return false;
    return true;
}

// Writes what the store read and checks the file it made.
void checkRewrite(Store& read, Type type) {
    Store writer;
    switch (type) {
        case XMLFileType::EDID_SETTING:
            writer.setEDIDInfo(read.getEdidMap());
            break;
        case XMLFileType::PAIRED_INFO:
            writer.setConfiguredKYBKeysInfoList(read.getConfiguredPairedInfoSaved());
            break;
        case XMLFileType::KYB_STATE:
            writer.setKybCurrentConfigurationState(read.getKybCurrentConfigurationState());
            writer.setKybDisplayState(read.getKybCurrentDisplayState());
            writer.setConfigToolStatus(read.getConfigToolStatus());
            break;
        default:
            return;  // the others are only read, or written from their default copy
    }
    if (!writer.writeXML(type)) __builtin_trap();
    if (!writer.IsSchemaValid(type)) __builtin_trap();
    Store again;
    if (!again.readXML(type)) __builtin_trap();
    switch (type) {
        case XMLFileType::EDID_SETTING:
            if (again.getEdidMap() != read.getEdidMap()) __builtin_trap();
            break;
        case XMLFileType::PAIRED_INFO:
            if (!samePairs(again.getConfiguredPairedInfoSaved(), read.getConfiguredPairedInfoSaved())) __builtin_trap();
            break;
        default:
            if (again.getKybCurrentConfigurationState() != read.getKybCurrentConfigurationState() ||
                again.getKybCurrentDisplayState() != read.getKybCurrentDisplayState() ||
                again.getConfigToolStatus() != read.getConfigToolStatus())
                __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return qtfuzz::settingsFileInput<Store>(data, size, kTypes, checkRewrite);
}
