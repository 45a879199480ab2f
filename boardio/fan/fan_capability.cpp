/*
 * Reads the firmware's fan capability and preset curve tables into process-wide buffers and
 * answers lookups from them. The capability has to be read first, because its curve step, table
 * count and version decide the size of a per-mode read and the firmware call it uses. The lookups
 * load their table on first use. A successful table read also marks the fans that have data and
 * sets a ready flag; after a failed one the flag stays clear, so the next lookup tries again.
 */
#include "fan/fan_capability.h"

#include <cstring>

#include "config/log.h"
#include "fwsetup/wmi_control.h"

namespace boardio::FanCtrl {

uint8_t NSMF[kNsmfSize] = {};
uint8_t NSMF_MODE[kNsmfModeSlots * kNsmfModeSlotSize] = {};
bool NSMFDataReady = false;
bool NSMFModeDataReady = false;
uint8_t gSupportedFanByNsmf = 0;
FanControlCapability mFanControlCapability;

namespace {

// A table is split into equal blocks, one per fan, so the block length follows from its size: with
// five fans, 40 bytes give 8, 60 give 12 and 120 give 24.
constexpr int kBlockCount = kFanCount;

// The version text as a decimal number; the four joined bytes can pass 32 bits.
long long versionNumber(const std::string& version) {
    long long v = 0;
    for (char c : version) {
        // Stops at the first character that is not a digit, so the initial "-1" counts as 0, while
        // "0002" counts as 2.
        if (c < '0' || c > '9') break;
        v = v * 10 + (c - '0');
    }
    return v;
}

void markSupportedFans(const uint8_t* table, int size) {
    int block = size / kBlockCount;
    if (block <= 0) return;
    // One non-zero byte anywhere in a block is enough to mark its fan. In a 60-byte table, byte 25
    // lies in block 25 / 12 = 2 and marks fan index 2.
    for (int i = 0; i < size; ++i)
        if (table[i] != 0) SetSupportOn(i / block);
}

bool validIoType(uint8_t ioType) { return ioType == FAN_IO_TYPE_SIO || ioType == FAN_IO_TYPE_EC; }

}  // namespace

void ResetFanTablesForTesting() {
    std::memset(NSMF, 0, sizeof NSMF);
    std::memset(NSMF_MODE, 0, sizeof NSMF_MODE);
    NSMFDataReady = false;
    NSMFModeDataReady = false;
    gSupportedFanByNsmf = 0;
    mFanControlCapability = FanControlCapability{};
}

// Both outcomes move fanModeVersion away from -1, so a failed read is final too: its fallback
// values stay and the firmware is not asked again.
int FanControlGetWmiFanCapability() {
    auto& cap = mFanControlCapability;
    if (cap.fanModeVersion != -1) return 1;
    uint8_t a[wmicontrol::WmiControl::kCapabilitySize] = {};
    if (wmicontrol::WmiControl::getInstance().GetFanCapability(a) != 1) {
        // The text "0" sorts before "0001", which later sends per-mode reads to the plain
        // single-table call. The maps 7 and 31 stand for modes 0 to 2 and fan indexes 0 to 4.
        cap.version.assign(1, '0');
        cap.fanModeVersion = 0;
        cap.modeTableCount = 1;
        cap.fanCurveStep = 4;
        cap.fanModeListBitMap = 7;
        cap.fanSupportManualBitMap = 31;
    } else {
        // The bytes are joined from index 3 down to 0 in decimal without padding, so 0, 0, 0, 2
        // becomes "0002", but a byte of 12 adds two digits.
        cap.version = std::to_string(a[3]) + std::to_string(a[2]) + std::to_string(a[1]) + std::to_string(a[0]);
        cap.fanModeVersion = 1;
        cap.fanCurveStep = a[5];
        // Below version 2 the mode and manual-fan bytes are ignored and bits 0 to 4 of both maps
        // are set.
        if (versionNumber(cap.version) < 2) {
            cap.fanModeListBitMap = 31;
            cap.fanSupportManualBitMap = 31;
        } else {
            cap.fanModeListBitMap = a[4];
            cap.fanSupportManualBitMap = a[6];
        }
        // A map above 7 offers a mode beyond the first three and implies three tables. Versions
        // below 2 therefore get three, since their map is 31.
        cap.modeTableCount = cap.fanModeListBitMap <= 7 ? 1 : 3;
    }
    Log_Debug(FAN_CTL_LOG_TAG,
              "FanControlGetWmiFanCapability Success: fanModeVersion:%d, fanCurveStep:%d, fanModeListBitMap:%d, "
              "fanSupportManualBitMap:%d",
              cap.fanModeVersion, cap.fanCurveStep, cap.fanModeListBitMap, cap.fanSupportManualBitMap);
    return 1;
}

int FanControlGetWmiNsmfBySize(uint8_t* buffer, int size) {
    if (!buffer) {
        Log_Error(FAN_CTL_LOG_TAG, "%s get null nsmf array.", __func__);
        return -1;
    }
    // Cleared before the read, so bytes the read does not fill stay zero and mark no fan as
    // supported.
    std::memset(buffer, 0, static_cast<size_t>(size));
    if (wmicontrol::WmiControl::getInstance().GetNSMF(buffer, size) != 1) return 0;
    markSupportedFans(buffer, size);
    NSMFDataReady = true;
    for (int i = 0; i < size; ++i) Log_Debug(FAN_CTL_LOG_TAG, "Get WMI NSMF[%d] => 0x%2X", i, buffer[i]);
    return 1;
}

int FanControlGetWmiModeNsmfBySize(uint8_t* buffer, int size) {
    auto& wmi = wmicontrol::WmiControl::getInstance();
    const auto& cap = mFanControlCapability;
    int ok;
    // With a single table the version text decides, compared character by character: "0001" and
    // later use the mode call, while "0" and the unread "-1" use the plain one.
    if (cap.modeTableCount == 3)
        ok = wmi.GetModeNSMF(buffer, size, 3);
    else if (cap.version.compare("0001") >= 0)
        ok = wmi.GetModeNSMF(buffer, size, 1);
    else
        ok = wmi.GetNSMF(buffer, size);
    if (ok != 1) return 0;
    // Only the first size bytes are scanned, so for NSMF_MODE the support bits come from slot 0,
    // the NORMAL table.
    markSupportedFans(buffer, size);
    NSMFModeDataReady = true;
    return 1;
}

int FanControlGetWmiNsmf(uint8_t* buffer, uint8_t ioType) {
    if (!validIoType(ioType)) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID io type %d", __func__, ioType);
        return -1;
    }
    return FanControlGetWmiNsmfBySize(buffer, ioType == FAN_IO_TYPE_EC ? 60 : 40);
}

int FanControlGetWmiModeNsmf(uint8_t* buffer, uint8_t ioType) {
    int size = 40;
    // An 8-point curve takes three groups of 8 bytes per fan, and 24 * 5 = 120 fills one slot
    // exactly. Io types other than the embedded controller get 40 bytes.
    if (ioType == FAN_IO_TYPE_EC) size = mFanControlCapability.fanCurveStep == 8 ? 120 : 60;
    return FanControlGetWmiModeNsmfBySize(buffer, size);
}

void SetSupportOn(int fanIndex) {
    if (fanIndex < 0 || fanIndex > 4) {
        Log_Error(FAN_CTL_LOG_TAG, "SetSupportOn - fanId is out of supported range");
        return;
    }
    gSupportedFanByNsmf = static_cast<uint8_t>(gSupportedFanByNsmf | (1u << fanIndex));
}

bool CheckFanSupportedByNsmf(int fanIndex) {
    if (fanIndex < 0 || fanIndex > 4) {
        Log_Error(FAN_CTL_LOG_TAG, "SetSupportOn - fanId is out of supported range");
        return false;
    }
    return (gSupportedFanByNsmf >> fanIndex) & 1u;
}

int FanControlConvertFanMode2NsmfFIndex(int mode) {
    switch (mode) {
        case FAN_MODE_NORMAL:
            return 0;
        case FAN_MODE_SILENT:
            return 1;
        case FAN_MODE_PERFORMANCE:
            return 2;
        default:
            // Modes without a preset table end here; FanControlGetNsmfDataByFanStep turns this
            // into -2.
            return -1;
    }
}

int FanControlGetNsmfDataByFan(uint8_t fanIndex, uint8_t* temp1, uint8_t* temp2, uint8_t* temp3, uint8_t* temp4,
                               uint8_t* duty1, uint8_t* duty2, uint8_t* duty3, uint8_t* duty4, uint8_t ioType) {
    if (fanIndex >= kFanCount) return 0;
    if (!NSMFDataReady && FanControlGetWmiNsmf(NSMF, ioType) != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - Failed", __func__);
        return 0;
    }
    if (!validIoType(ioType)) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID io type %d", __func__, ioType);
        return -1;
    }
    uint8_t* temps[4] = {temp1, temp2, temp3, temp4};
    uint8_t* duties[4] = {duty1, duty2, duty3, duty4};
    for (auto* p : temps)
        if (!p) return -1;
    for (auto* p : duties)
        if (!p) return -1;
    // Embedded controller blocks hold four on-temperatures, four off-temperatures and four duties;
    // Super I/O blocks have no off-temperatures. For fan 2 on the embedded controller the block
    // starts at byte 24 and the duties at byte 32.
    int block = ioType == FAN_IO_TYPE_EC ? 12 : 8;
    int dutyAt = ioType == FAN_IO_TYPE_EC ? 8 : 4;
    const uint8_t* b = NSMF + block * fanIndex;
    for (int k = 0; k < 4; ++k) {
        *temps[k] = b[k];
        *duties[k] = b[dutyAt + k];
    }
    return 1;
}

int FanControlGetNsmfDataByFanStep(uint8_t fanIndex, uint8_t mode, uint8_t stepCount, uint32_t* temps, uint32_t* duties,
                                   uint8_t ioType) {
    if (fanIndex > 4) return 0;
    int slot = FanControlConvertFanMode2NsmfFIndex(mode);
    if (slot < 0) {
        Log_Error(FAN_CTL_LOG_TAG, "%s - INVALID mode id %d", __func__, mode);
        return -2;
    }
    if (stepCount != 4 && stepCount != 8) return -2;
    if (!temps || !duties) return 0;
    if (!NSMFModeDataReady && FanControlGetWmiModeNsmf(NSMF_MODE, ioType) != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "FanControlGetWmiModeNsmf failed");
        return 0;
    }
    const uint8_t* table = NSMF_MODE + kNsmfModeSlotSize * slot;
    // Super I/O tables have four points, so only entries 0 to 3 of the outputs are written here,
    // whatever stepCount says.
    if (ioType == FAN_IO_TYPE_SIO) {
        const uint8_t* b = table + 8 * fanIndex;
        for (int k = 0; k < 4; ++k) {
            temps[k] = b[k];
            duties[k] = b[4 + k];
        }
        return 1;
    }
    int block = stepCount == 8 ? 24 : 12;
    const uint8_t* b = table + block * fanIndex;
    for (int k = 0; k < stepCount; ++k) {
        temps[k] = b[k];
        // Skips the on- and off-temperature groups: with 8 points the duties start at byte 16 of
        // the fan's 24-byte block.
        duties[k] = b[2 * stepCount + k];
    }
    return 1;
}

int FanControlGetFanCapability(int* fanModeVersion, int* fanCurveStep, int* fanModeListBitMap,
                               int* fanSupportManualBitMap, uint8_t) {
    // Checked before the first store, so the caller gets all four values or none. Nothing is read
    // from the firmware here; before the first capability read the version comes out as -1.
    if (!fanModeVersion || !fanCurveStep || !fanModeListBitMap || !fanSupportManualBitMap) return 0;
    *fanModeVersion = mFanControlCapability.fanModeVersion;
    *fanCurveStep = mFanControlCapability.fanCurveStep;
    *fanModeListBitMap = mFanControlCapability.fanModeListBitMap;
    *fanSupportManualBitMap = mFanControlCapability.fanSupportManualBitMap;
    return 1;
}

int GetFanSupportByNsmf(unsigned int fanIndex, bool* supported, uint8_t ioType) {
    if (fanIndex > 4) {
        Log_Error(FAN_CTL_LOG_TAG, "GetFanSupportByNsmf - fanId is out of supported range");
        return -1;
    }
    if (!supported) return -1;
    int version = mFanControlCapability.fanModeVersion;
    int ok = 1;
    // Without a firmware fan interface, or before the capability is read, the single table
    // supplies the support bits; otherwise the per-mode table does. A table already loaded leaves
    // ok at 1.
    if (version == 0 || version == -1) {
        if (!NSMFDataReady) ok = FanControlGetWmiNsmf(NSMF, ioType);
    } else if (!NSMFModeDataReady) {
        ok = FanControlGetWmiModeNsmf(NSMF_MODE, ioType);
    }
    if (ok != 1) {
        Log_Error(FAN_CTL_LOG_TAG, "GetFanControlWmiNsmf failed");
        return 0;
    }
    *supported = CheckFanSupportedByNsmf(static_cast<int>(fanIndex));
    Log_Debug(FAN_CTL_LOG_TAG, "GetFanSupportByNsmf fanId %d , %s supported", fanIndex, *supported ? "is" : "is not");
    return 1;
}

}  // namespace boardio::FanCtrl
