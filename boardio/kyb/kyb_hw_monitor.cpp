// Discovery of the Kyb controller's labelled inputs and single readings.
#include "kyb/kyb_hw_monitor.h"

#include <fcntl.h>
#include <fnmatch.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "config/log.h"
#include "platform/files.h"
#include "platform/host.h"

namespace boardio::KybHwMonitor {
namespace {

constexpr size_t kPathMax = 4096;
constexpr size_t kLabelSize = 64;
// Room for nine characters and the terminating zero; "45000" with its newline takes six.
constexpr size_t kValueSize = 10;
// An input reading 255000 divides to exactly this value, and discovery then treats the sensor as
// not fitted.
constexpr float kAbsentSensorDegrees = 255.0f;

// The kind and number of an input's label file, e.g. "temp3_label" ->
// ("temp", 3). The first prefix that ends before "_label" decides.
bool parseLabelName(const std::string& name, std::string* kind, int* number) {
    size_t label = name.find("_label");
    if (label == std::string::npos) return false;
    for (const char* prefix : {"temp", "in", "fan"}) {
        size_t at = name.find(prefix);
        if (at == std::string::npos) continue;
        size_t end = at + std::strlen(prefix);
        // At least one character must stand between prefix and "_label". For "temp_label" both
        // positions are 4, so the prefix is refused; for "in0_label" they are 2 and 3, which gives
        // input 0.
        if (end >= label) continue;
        *kind = prefix;
        *number = std::atoi(name.substr(end, label - end).c_str());
        return true;
    }
    return false;
}

// Exact comparison works here because 255 has an exact float form and 255000 / 1000 yields it
// without rounding.
bool isAbsent(float degrees) { return degrees == kAbsentSensorDegrees; }

}  // namespace

// ReadAttr keeps the newline at the end of a label, while the label tables hold bare texts, so an
// untrimmed label would match nothing.
std::string trimStr(const std::string& text) {
    const char* blanks = " \n\r\t";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    size_t last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

namespace {
// The mutex covers creating and dropping the monitor, not its use. getInstance returns a reference
// that is used after the lock is released, so a reset must not run while another caller still
// works with it.
struct Instance {
    std::mutex mutex;
    std::unique_ptr<KybHwMonitor> monitor;
};
Instance& instance() {
    static Instance i;
    return i;
}
}  // namespace

KybHwMonitor& KybHwMonitor::getInstance() {
    Instance& i = instance();
    std::lock_guard<std::mutex> lock(i.mutex);
    // The constructor runs the whole discovery while the lock is held, so a second thread waits
    // for complete maps. A monitor that found no hwmon folder is kept too, and later calls do not
    // search again.
    if (!i.monitor) i.monitor = std::make_unique<KybHwMonitor>();
    return *i.monitor;
}

void KybHwMonitor::ResetInstanceForTesting() {
    Instance& i = instance();
    std::lock_guard<std::mutex> lock(i.mutex);
    i.monitor.reset();
}

// Without a folder the path and all four maps stay empty: the group lists then report no sensor,
// and a reading with a known id gives -2. The path must be set before the maps are built, because
// listing the folder and reading the labels both start from it.
KybHwMonitor::KybHwMonitor() {
    char path[kPathMax];
    if (GetKybEcHwmonPlatformDevice(kHwmonParent, "hwmon*", path, sizeof path) != 0) return;
    hwmonNode_ = path;
    Log_Debug(kLogTag, "hwmonNode: %s", hwmonNode_.c_str());
    InitSysNodeToSensorMap();
}

int KybHwMonitor::GetKybEcHwmonPlatformDevice(const char* directory, const char* pattern, char* path, size_t size) {
    auto names = platform::host().listDir(directory);
    if (!names) return -2;
    for (const auto& name : *names) {
        if (::fnmatch(pattern, name.c_str(), 0) != 0) continue;
        std::string full = std::string(directory) + "/" + name;
        // The extra 1 is for the terminating zero, which the copy below includes. The path is
        // refused whole, not cut short.
        if (full.size() + 1 > size || full.size() >= kPathMax) return -ENAMETOOLONG;
        std::memcpy(path, full.c_str(), full.size() + 1);
        return 0;
    }
    return -2;
}

int KybHwMonitor::ReadAttr(const char* name, char* buffer, size_t size) const {
    if (hwmonNode_.empty()) return errno ? -errno : -ENOENT;
    std::string path = hwmonNode_ + "/" + name;
    if (path.size() >= kPathMax) return -ENAMETOOLONG;
    platform::UniqueFd fd(platform::host().open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return -errno;
    // Like fgets: at most size - 1 characters, stopping after a newline.
    size_t len = 0;
    // One byte per read lets the loop stop right after the newline. The bound keeps the last place
    // for the zero: a 10-byte buffer takes at most nine characters.
    while (len + 1 < size) {
        char c;
        ssize_t n = platform::host().read(fd.get(), &c, 1);
        // A read interrupted by a signal is repeated, so it does not count as a failed sensor.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -errno;
        if (n == 0) break;
        buffer[len++] = c;
        if (c == '\n') break;
    }
    // An empty attribute is an error, so callers do not convert an empty text to a reading of 0.
    if (len == 0) return -ENODATA;
    buffer[len] = '\0';
    return 0;
}

void KybHwMonitor::InitSysNodeToSensorMap() {
    auto names = platform::host().listDir(hwmonNode_);
    if (!names) return;
    for (const auto& name : *names) {
        if (name == "." || name == ".." || name.find("_label") == std::string::npos) continue;
        std::string kind;
        int n = 0;
        if (!parseLabelName(name, &kind, &n)) continue;
        char label[kLabelSize];
        // An unreadable label drops only its own input; discovery goes on with the rest.
        if (ReadAttr(name.c_str(), label, sizeof label) != 0) continue;
        std::string key = trimStr(label);
        // parseLabelName yields just "temp", "in" or "fan", so the last branch is the voltage
        // inputs.
        if (kind == "temp")
            InitThermalSensorTypeMap(key, n);
        else if (kind == "fan")
            InitFanSensorTypeMap(key, n);
        else
            InitVoltageSensorTypeMap(key, n);
    }
}

void KybHwMonitor::InitThermalSensorTypeMap(const std::string& label, int n) {
    Log_Debug(kLogTag, "Thermal sensor map key %s, sysNode id %d", label.c_str(), n);
    auto fix = fixReportMap().find(label);
    auto remote = remoteSensorMap().find(label);
    // Labels in neither table are dropped before their input is read.
    if (fix == fixReportMap().end() && remote == remoteSensorMap().end()) return;
    int reading = 0;
    // The input is tried once during discovery. One that cannot be read now is not recorded, so
    // later readings of it return -2 until the process ends, even if the input recovers.
    if (readInput("temp%d_input", n, &reading) != 0) return;
    float degrees = static_cast<float>(reading) / 1000.0f;
    if (fix != fixReportMap().end()) {
        if (isAbsent(degrees)) {
            Log_Debug(kLogTag, "SKIP Thermal sensor  %s", label.c_str());
            return;
        }
        // emplace keeps the first entry, so a second input with the same label does not replace
        // it.
        fixReport_.emplace(fix->second, n);
        return;
    }
    if (isAbsent(degrees)) {
        Log_Debug(kLogTag, "SKIP, invalid value sensor  %s", label.c_str());
        return;
    }
    if (!remote_.emplace(remote->second, n).second) Log_Debug(kLogTag, "SKIP, duplicate sensor %s", label.c_str());
}

// Unlike temperatures, fans are recorded by label alone, without a trial reading. An unreadable
// fan input therefore stays in the group list and returns 0 when read.
void KybHwMonitor::InitFanSensorTypeMap(const std::string& label, int n) {
    Log_Debug(kLogTag, "Fan sensor map key %s, sysNode id  %d", label.c_str(), n);
    auto it = fanSensorIdMap().find(label);
    if (it != fanSensorIdMap().end()) fans_.emplace(it->second, n);
}

// Recorded by label alone as well; the first input with a given label wins.
void KybHwMonitor::InitVoltageSensorTypeMap(const std::string& label, int n) {
    Log_Debug(kLogTag, "Voltage sensor map key %s, sysNode id  %d", label.c_str(), n);
    auto it = voltageSensorIdMap().find(label);
    if (it != voltageSensorIdMap().end()) voltages_.emplace(it->second, n);
}

// Used during discovery: it returns 0 or a negative error number, whereas ReadInput returns 1 for
// success and 0 for failure, so the two tests must not be swapped.
int KybHwMonitor::readInput(const char* format, int n, int* value) const {
    char name[32];
    std::snprintf(name, sizeof name, format, n);
    char text[kValueSize];
    if (int rc = ReadAttr(name, text, sizeof text); rc != 0) return rc;
    *value = std::atoi(text);
    return 0;
}

// ---- readings ----

int KybHwMonitor::GetFixReportSensorTemp(int type, float* degrees) {
    auto it = fixReport_.find(type);
    if (it == fixReport_.end()) {
        Log_Error(kLogTag, "no fix reported sensor Key %d in map", type);
        return -2;
    }
    int raw = 0;
    // The type leads to the input number found at discovery: number 3 opens "temp3_input". The
    // text counts thousandths of a degree, so 45000 becomes 45.0.
    if (!ReadInput("temp%d_input", it->second, &raw)) return 0;
    *degrees = static_cast<float>(raw) / 1000.0f;
    return 1;
}

int KybHwMonitor::GetRemoteThermalSensorTemp(int type, float* degrees) {
    auto it = remote_.find(type);
    if (it == remote_.end()) {
        Log_Error(kLogTag, "no remote thermal sensor Key %d in map", type);
        return -2;
    }
    int raw = 0;
    if (!ReadInput("temp%d_input", it->second, &raw)) return 0;
    *degrees = static_cast<float>(raw) / 1000.0f;
    return 1;
}

int KybHwMonitor::ReadInput(const char* format, int index, int* raw) const {
    char name[32];
    std::snprintf(name, sizeof name, format, index);
    Log_Debug(kLogTag, "read sensor node %s", name);
    char text[kValueSize];
    if (ReadAttr(name, text, sizeof text) != 0) return 0;
    Log_Debug(kLogTag, "read sensor value %s", text);
    *raw = std::atoi(text);
    return 1;
}

int KybHwMonitor::GetFanSensorSpeed(int type, int* rpm) {
    auto it = fans_.find(type);
    if (it == fans_.end()) return -2;
    int raw = 0;
    // Fan inputs already count revolutions per minute, so the value is stored without scaling.
    if (!ReadInput("fan%d_input", it->second, &raw)) return 0;
    *rpm = raw;
    return 1;
}

int KybHwMonitor::GetVoltageSensorValue(int type, float* volts) {
    auto it = voltages_.find(type);
    if (it == voltages_.end()) return -2;
    int raw = 0;
    // Voltage inputs count millivolts: 3300 becomes 3.3 volts.
    if (!ReadInput("in%d_input", it->second, &raw)) return 0;
    *volts = static_cast<float>(raw) / 1000.0f;
    return 1;
}

int KybHwMonitor::GetTemperature(int id, float* degrees) {
    Log_Debug(kLogTag, "GetTemperature tempType = %d", id);
    Log_Debug(kLogTag, "TransTemperatureTypeToSensorType tmpType: %d", id);
    int type = TransTemperatureTypeToSensorType(id);
    if (type < 0) {
        Log_Error(kLogTag, "TransTemperatureTypeToSensorType failed, tempType: %d\n", id);
        return -1;
    }
    // Types 0 to 2 index the fix-report map directly; from 3 on, the offset is taken off again for
    // the remote map. Id 5 translates to 7, which reads remote type 4, the memory sensor.
    if (type < 3) return GetFixReportSensorTemp(type, degrees);
    return GetRemoteThermalSensorTemp(type - 3, degrees);
}

int KybHwMonitor::GetFanSpeed(int id, int* rpm) {
    Log_Debug(kLogTag, "GetFanSpeed fanType = %d", id);
    int type = TransFanTypeToSensorType(id);
    if (type < 0) {
        Log_Error(kLogTag, "TransFanTypeToSensorType failed, fanType: %d\n", id);
        return -1;
    }
    return GetFanSensorSpeed(type, rpm);
}

int KybHwMonitor::GetVoltage(int id, float* volts) {
    Log_Debug(kLogTag, "GetVoltage voltType = %d", id);
    int type = TransVoltageTypeToSensorType(id);
    if (type < 0) {
        Log_Error(kLogTag, "TransVoltageTypeToSensorType failed, voltType: %d\n", id);
        return -1;
    }
    return GetVoltageSensorValue(type, volts);
}

}  // namespace boardio::KybHwMonitor
