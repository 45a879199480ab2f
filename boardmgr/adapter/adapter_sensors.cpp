// Sensors: temperature ids 1..21, fan ids 1..6, voltage ids 1..15, read per
// model from libboardio, and the board's lists of them.
// Readings come back in degrees Celsius, rpm and volts; one that is out of
// range is a failed reading (-1).
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "adapter/adapter_guard.h"
#include "adapter/hw_io_adapter.h"
#include "iolib/io_lib.h"
#include "iolib/io_lib_sensor_lists.h"
#include "util/util.h"

using adapter_detail::guarded;
using adapter_detail::kTag;

// Reads single temperatures, fan speeds and voltages through libboardio and lists the sensors a
// model has. The name tables filled here are indexed by sensor id, which is why slot 0 is empty
// and why entries must not be reordered; the constructor fills them before it looks at the model.
// A read refuses a null output, presets it to -1, checks or translates the id and then calls the
// library. The list operations turn a model's ids into two comma-joined strings with a shared
// length protocol. Model 34 bypasses the tables, the id rules and the range limits, since its
// back-end answers for itself.
void CHwIoAdapter::fillSensorNameTables() {
    mTemperatureNames = {"",           "MB",  "CPU",     "CPU (NOT PECI)", "VCORE",       "MEM",     "M2MKEY", "M2BKEY",
                         "M2EKEY",     "M2",  "VCC",     "Sensor1",        "Sensor2",     "Sensor3", "PCH",    "M2WIFI",
                         "VCCGTTdGPU", "TEC", "TCPUVRM", "TdGPUVRM",       "TFANAIRVENT", ""};
    mVoltageNames = {"",    "VCORE",    "5V Vol", "12V Vol",  "3.3V Vol", "+5VSB IN", "SYSTEM_CURRENT", "DC IN",
                     "VTT", "2.5V Vol", "VRTC",   "1.2V Vol", "+3VSB IN", "VCCIN",    "VCCIO",          "VMEMORY"};
    mFanNames = {"", "SYSTEM", "CPU", "CHA2", "CHA3", "CHA4", "CHA_FAN_IN"};
}

namespace {
// Lives as long as the program, so the name lookups can return a reference to it for an id outside
// their table.
const std::string kNoName;

// The limits themselves still pass, as the reads test with greater-than: 255.0 degrees and 65534
// rpm are accepted, 65535 rpm is not.
constexpr float TEMPERATURE_LIMIT = 255.0f;
constexpr int FAN_SPEED_LIMIT = 65534;
constexpr int kKybMiniPc = 34;
// The chipset's thermal sensor, read by the Super I/O back-end.
constexpr int kChipsetCpuTemperature = 101;

using SensorList = std::vector<std::pair<int, std::string>>;

// The order here is the order the caller sees. An id above 2 must also get past the back-end test
// in HwmGetTemperature, and id 3 its model test, or the list would offer a sensor whose read
// answers -2.
std::vector<int> temperatureIds(int model) {
    switch (model) {
        case 16:
            return {1, 2, 4, 5, 6, 7, 8};
        case 26:
            return {1, 2, 4, 5, 9, 10, 11, 12, 13};
        case 30:
            return {1, 2, 3, 4, 9, 14, 15, 16};
        default:
            return {1, 2};
    }
}

// Only the list operation uses these ids; HwmGetVoltage relies on the resistor lookup instead, so
// a change here does not change what can be read.
std::vector<int> voltageIds(int model) {
    switch (model) {
        case 1:
            return {1, 5, 7, 8};
        case 13:
        case 20:
        case 21:
        case 24:
        case 31:
        case 33:
            return {1, 2, 4, 7};
        case 14:
            return {1, 5, 7, 12};
        case 16:
        case 26:
        case 28:
        case 30:
            return {1, 2, 3, 4, 10};
        case 19:
            return {1, 3, 4};
        case 25:
            return {1, 2, 3, 4, 7};
        case 27:
            return {1, 4, 7};
        default:
            return {1, 2, 3, 4};
    }
}

// The joined lists handed to the caller: copied only when both fit, the
// lengths always set to what they need (terminator included).
int copyLists(const char* operation, const SensorList& list, char* idList, char* nameList, unsigned int* idLength,
              unsigned int* nameLength) {
    // An empty list is a success with both lengths 0. The buffers are left untouched, without even
    // a terminator, so the caller must go by the lengths.
    if (list.empty()) {
        *idLength = 0;
        *nameLength = 0;
        return 1;
    }
    std::string ids, names;
    for (const auto& [id, name] : list) {
        // The id text tells whether an entry came before, because a number always adds at least
        // one digit, whereas a name may be empty.
        if (!ids.empty()) {
            ids += ',';
            names += ',';
        }
        ids += std::to_string(id);
        names += name;
    }
    // For the default temperature list the ids "1,2" need 4 bytes and the names "MB,CPU" need 7,
    // each with its terminator.
    const auto idNeed = static_cast<unsigned int>(ids.size() + 1);
    const auto nameNeed = static_cast<unsigned int>(names.size() + 1);
    // The lengths come in as buffer sizes and go out as sizes needed, so the comparison must
    // happen before they are overwritten. If one buffer is too short neither is filled, and the
    // caller can retry with the returned sizes.
    const bool fits = *idLength >= idNeed && *nameLength >= nameNeed;
    *idLength = idNeed;
    *nameLength = nameNeed;
    if (!fits) return -4;
    std::memcpy(idList, ids.c_str(), idNeed);
    std::memcpy(nameList, names.c_str(), nameNeed);
    UTIL::Log_Info(kTag, "%s idlist:%s, namelist:%s, idlength:%d, namelength:%d", operation, ids.c_str(), names.c_str(),
                   static_cast<int>(idNeed), static_cast<int>(nameNeed));
    return 1;
}

// The Kyb mini PC's back-end lists its own sensors.
int kybListResult(int ioLibResult) {
    if (ioLibResult == 1) return 1;
    // The library's -3 becomes the -4 that copyLists gives for short buffers, so callers see one
    // code for both paths; other failures become 0.
    return ioLibResult == -3 ? -4 : 0;
}
}  // namespace

// Returns a reference into the adapter's table, or the shared empty name for a negative or too
// large id, so callers need no range check of their own.
const std::string& CHwIoAdapter::temperatureName(int id) const {
    return id >= 0 && id < kTemperatureNames ? mTemperatureNames[id] : kNoName;
}
const std::string& CHwIoAdapter::voltageName(int id) const {
    return id >= 0 && id < kVoltageNames ? mVoltageNames[id] : kNoName;
}
const std::string& CHwIoAdapter::fanName(int id) const { return id >= 0 && id < kFanNames ? mFanNames[id] : kNoName; }

// --- reads

int CHwIoAdapter::HwmGetTemperature(int tmpType, float* value) {
    UTIL::Log_Debug(kTag, "HwmGetTemperature(tmpType=%d)", tmpType);
    if (!value) return -1;
    int result = 0;
    *value = -1.0f;
    guarded("GetTemperature", [&] {
        const int model = mModelInfo.mCurrentModelType;
        if (model == kKybMiniPc) {
            result = iolib::GetTemperature(tmpType, value);
            return;
        }
        const bool ecSensors = mModelInfo.mIoType == 1 || mModelInfo.mIoType == 2;
        // On a board with mIoType 1, model 16 may read id 4 but not id 3, which is kept for models
        // 28 and 30. With an mIoType other than 1 or 2, ids above 2 end here with -2.
        if ((tmpType > 2 && !ecSensors) || (tmpType == 3 && model != 28 && model != 30)) {
            UTIL::Log_Debug(kTag, "tmpType is not supported");
            result = -2;
            return;
        }
        int id = tmpType;
        // The swap comes after the support check on purpose: 101 is above 2 and would be refused
        // there on a board without the EC sensors.
        if (id == 2 && mModelInfo.isCpuTemperatureFromChipset()) {
            id = kChipsetCpuTemperature;
            UTIL::Log_Debug(kTag, "HwmGetTemperature(tmpType=%d) reads the chipset sensor", id);
        }
        result = iolib::GetTemperature(id, value);
        // The library's own failure codes go back unchanged; the range check applies to successful
        // reads only.
        if (result != 1) return;
        // Sensors 11..13 read 65496 when nothing is connected to them.
        if (*value > TEMPERATURE_LIMIT || ((id == 11 || id == 12 || id == 13) && *value == 65496.0f)) result = -1;
    });
    // After a range failure the raw reading is still in *value beside the -1, so the return code
    // alone says whether the value counts.
    return result;
}

int CHwIoAdapter::fanSpeedIdForIoLib(int fanType) {
    // Without DMI data the text is empty, fails the length test below and leaves the fan id as it
    // was.
    const std::string mapText = mModelInfo.mDmiData ? mModelInfo.mDmiData->mFanMapText : std::string();
    // The map is used only when it has exactly five characters. Fan ids start at 1 and map indexes
    // at 0: if index 1 maps to 0, fan 2 is read as library fan 1.
    if (mapText.size() != 5) return fanType;
    // A board fan without an entry (or beyond the map's five) becomes 0.
    return mModelInfo.GetIoFanId(fanType - 1) + 1;
}

namespace {

// The fans a model lists (not the Kyb mini PC's, which libboardio lists).
SensorList fanList(CHwIoAdapter& adapter) {
    ModelInfo& info = adapter.modelInfo();
    const int model = info.mCurrentModelType;
    // Models 1, 2 and 32 have fixed lists, tested first so that DMI data cannot change them.
    if (model == 1 || model == 2) return {{1, adapter.fanName(1)}};
    if (model == 32) return {{1, "GPU"}, {4, "HDD"}};
    // Once the DMI string is available it settles the list alone: with no mapped fan the list is
    // empty, and the two-fan default below is not used.
    if (info.mDmiData && info.mDmiData->mDmiStringAvailable) {
        // CPU first, then the system fan and the chassis fans.
        SensorList list;
        for (int index : {1, 0, 2, 3, 4})
            if (info.GetIoFanId(index) >= 0) list.emplace_back(index + 1, adapter.fanName(index + 1));
        return list;
    }
    return {{2, adapter.fanName(2)}, {1, adapter.fanName(1)}};
}

// Fan 6, the "vicha_fan_in" input, is in no model's list: it is read
// wherever the board has it, as before.
constexpr int kUnlistedFanInput = 6;

bool fanListed(CHwIoAdapter& adapter, int fanType) {
    if (fanType == kUnlistedFanInput) return true;
    // The list is built anew for each check, so a read follows the same rules as the list
    // operation.
    for (const auto& [id, name] : fanList(adapter))
        if (id == fanType) return true;
    return false;
}

}  // namespace

int CHwIoAdapter::HwmGetFanSpeed(int fanType, int* value) {
    UTIL::Log_Debug(kTag, "HwmGetFanSpeed(fanType=%d)", fanType);
    if (!value) return -1;
    int result = 0;
    *value = -1;
    guarded("GetFanSpeed", [&] {
        if (mModelInfo.mCurrentModelType == kKybMiniPc) {
            result = iolib::GetFanSpeedByKyb(fanType, value);
            return;
        }
        // A fan 1..5 the model does not list is no fan of this board,
        // whatever libboardio would read at its input (as libeapi, which
        // follows the list, answers).
        const int id = fanListed(*this, fanType) ? fanSpeedIdForIoLib(fanType) : 0;
        // Covers both an unlisted fan and one without a map entry. Model 1 lists fan 1 only, so
        // asking for fan 2 gives -2 and the library is not called.
        if (id <= 0) {
            result = -2;
            return;
        }
        result = iolib::GetFanSpeed(id, value);
        if (result != 1) return;
        UTIL::Log_Debug(kTag, "HwmGetFanSpeed(fanType=%d, retVal=%d)", id, *value);
        if (*value > FAN_SPEED_LIMIT) result = -1;
    });
    return result;
}

int CHwIoAdapter::HwmGetVoltage(int voltType, float* value) {
    UTIL::Log_Debug(kTag, "HwmGetVoltage(voltType=%d)", voltType);
    if (!value) return -1;
    int result = 0;
    *value = -1.0f;
    guarded("GetVoltage", [&] {
        unsigned int first = 0, second = 0;
        // The lookup supplies the two resistor values GetVoltage needs, and its failure code
        // becomes the answer for an id it does not accept.
        result = mModelInfo.GetVoltageResistor(voltType, &first, &second);
        if (result != 1) return;
        // The lookup left a 1 here. Without the reset, a throw in GetVoltage would be reported as
        // success with the preset -1.
        result = 0;
        // Model 25 wires its DC IN to the chip's fifth voltage input.
        const int id = (mModelInfo.mCurrentModelType == 25 && voltType == 7) ? 5 : voltType;
        // The remapped id is used for this call only; the resistor lookup above still needs the
        // caller's id, 7 in the case of model 25.
        result = iolib::GetVoltage(id, first, second, value);
    });
    return result;
}

// --- lists

int CHwIoAdapter::HwmGetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                  unsigned int* nameLength) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedTemperatureGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    // Must come before the log line below, which already reads both lengths.
    if (!idList || !nameList || !idLength || !nameLength) return -1;
    UTIL::Log_Info(kTag, "HwmGetSupportedTemperatureGroup idlength:%d, namelength:%d", static_cast<int>(*idLength),
                   static_cast<int>(*nameLength));
    int result = 0;
    guarded("HwmGetSupportedTemperatureGroup", [&] {
        if (mModelInfo.mCurrentModelType == kKybMiniPc) {
            result = kybListResult(iolib::GetSupportedTemperatureGroup(idList, nameList, idLength, nameLength));
            return;
        }
        SensorList list;
        // Names are looked up by id, so a new id needs its entry in the name table or it is listed
        // with an empty name.
        for (int id : temperatureIds(mModelInfo.mCurrentModelType)) list.emplace_back(id, temperatureName(id));
        result = copyLists("HwmGetSupportedTemperatureGroup", list, idList, nameList, idLength, nameLength);
    });
    return result;
}

int CHwIoAdapter::HwmGetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                               unsigned int* nameLength) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedFanSpeedGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    if (!idList || !nameList || !idLength || !nameLength) return -1;
    const bool dmiParsed = mModelInfo.mDmiData && mModelInfo.mDmiData->mDmiStringAvailable;
    UTIL::Log_Info(kTag, "HwmGetSupportedFanSpeedGroup mDmiStringAvailable : %d", dmiParsed ? 1 : 0);
    UTIL::Log_Info(kTag, "HwmGetSupportedFanSpeedGroup idlength:%d, namelength:%d", static_cast<int>(*idLength),
                   static_cast<int>(*nameLength));
    int result = 0;
    guarded("HwmGetSupportedFanSpeedGroup", [&] {
        const int model = mModelInfo.mCurrentModelType;
        if (model == kKybMiniPc) {
            result = kybListResult(iolib::GetSupportedFanSpeedGroup(idList, nameList, idLength, nameLength));
            return;
        }
        // The list is built inside guarded because its strings allocate; a failure there gives 0
        // rather than an exception.
        result = copyLists("HwmGetSupportedFanSpeedGroup", fanList(*this), idList, nameList, idLength, nameLength);
    });
    return result;
}

int CHwIoAdapter::HwmGetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                              unsigned int* nameLength) {
    UTIL::Log_Debug(kTag, "HwmGetSupportedVoltageGroup mCurrentModelType : %d", mModelInfo.mCurrentModelType);
    if (!idList || !nameList || !idLength || !nameLength) return -1;
    UTIL::Log_Info(kTag, "HwmGetSupportedVoltageGroup idlength:%d, namelength:%d", static_cast<int>(*idLength),
                   static_cast<int>(*nameLength));
    int result = 0;
    guarded("HwmGetSupportedVoltageGroup", [&] {
        if (mModelInfo.mCurrentModelType == kKybMiniPc) {
            result = kybListResult(iolib::GetSupportedVoltageGroup(idList, nameList, idLength, nameLength));
            return;
        }
        SensorList list;
        for (int id : voltageIds(mModelInfo.mCurrentModelType)) list.emplace_back(id, voltageName(id));
        result = copyLists("HwmGetSupportedVoltageGroup", list, idList, nameList, idLength, nameLength);
    });
    return result;
}
