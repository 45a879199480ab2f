/*
 * Forwards board operations to one adapter and answers sensor lookups from tables held in memory.
 * The constructor fills the tables and then initialises the adapter; the outcome stays in status_
 * and is not tried again. A board operation wraps its adapter call in a lambda and hands it to
 * guarded, which runs it only after a successful initialisation. Reading a sensor takes up to
 * three steps: a group lookup turns the group number into an id, EApiBoardGetValue reads that id,
 * and TransEApiIdToStr gives its display name.
 */
#include "TeskApiController.h"

#include <QtGlobal>

#include "TeskApiLinuxMgr.h"
#include "eapi/eapi.h"

namespace teskapi {

namespace {
// The function-local static is built on first use, so the setter and processAdapter share one
// maker whatever the order in which static objects are initialised. It starts out empty.
TeskApiController::AdapterMaker& adapterMaker() {
    static TeskApiController::AdapterMaker maker;
    return maker;
}

// An empty maker means the library's adapter. A maker that returns null is passed on as it is, and
// the facade built on it is never ready.
std::unique_ptr<iTeskApiMgr> processAdapter() {
    if (adapterMaker()) return adapterMaker()();
    return std::make_unique<TeskApiLinuxMgr>();
}
}  // namespace

// processAdapter runs once, while the static is being made; later calls return the same pointer.
// The static owns the facade, so callers must not delete it, and its destructor releases the
// library at process exit.
TeskApiController* TeskApiController::getInst() {
    static TeskApiController instance(processAdapter());
    return &instance;
}

// A plain write without a lock, so it belongs before other threads can reach getInst. An empty
// maker brings back the library's adapter.
void TeskApiController::setAdapterMakerForTesting(AdapterMaker maker) { adapterMaker() = std::move(maker); }

// Does not ask processAdapter: a maker set for tests has no effect on a facade made this way. Such
// a facade also initialises and releases the library itself, apart from the one getInst returns.
TeskApiController::TeskApiController(QObject* parent)
    : TeskApiController(std::make_unique<TeskApiLinuxMgr>(), parent) {}

TeskApiController::TeskApiController(std::unique_ptr<iTeskApiMgr> adapter, QObject* parent)
    : QObject(parent), adapter_(std::move(adapter)) {
    // The tables come before the adapter and do not depend on it, so the lookups also work with a
    // null adapter or after a failed initialisation.
    fillTables();
    // On a null adapter or any status other than kSuccess, status_ keeps its default
    // kNotInitialised and guarded refuses every board operation for the life of the object.
    if (adapter_ && adapter_->Initialize() == kSuccess) {
        status_ = kInitialised;
        qInfo("init TeskApi Success");
    }
}

// The library is released whether or not it initialised: a half-made
// registration goes too.
TeskApiController::~TeskApiController() {
    if (adapter_) adapter_->UnInitialize();
}

// Called once, by the constructor. Later code only reads the tables, and the lack of a lock rests
// on that, so nothing should change them afterwards.
void TeskApiController::fillTables() {
    // The first three temperature groups are the standard's system, CPU and
    // chipset sensors, in that order; from group 4 on the id follows the group.
    temperatureGroups_ = {{1, 0x20002}, {2, 0x20000}, {3, 0x20001}};
    // Group 5 gives 0x20005 (MEMORY) and group 21 gives 0x20015 (Fan air vent), the last one. The
    // loop must not start lower: insert replaces an existing key, so group 1 would lose 0x20002.
    for (int group = 4; group <= 21; ++group) temperatureGroups_.insert(group, 0x20000u + static_cast<unsigned>(group));
    // Groups 1 and 2 are crossed here as well: group 1 is 0x22001 (SYS FAN 1) and group 2 is
    // 0x22000 (CPU FAN). All five ids have a name below.
    fanGroups_ = {{1, 0x22001}, {2, 0x22000}, {3, 0x22002}, {4, 0x22003}, {5, 0x22004}};
    // The voltage ids follow no single formula, so each group is written out. Seven of the
    // fifteen, such as group 1 with 0x21004, have no entry in voltageNames_.
    voltageGroups_ = {{1, 0x21004},  {2, 0x21014},  {3, 0x2101C},  {4, 0x2100C},  {5, 0x21018},
                      {6, 0xA3000},  {7, 0xA1001},  {8, 0xA1000},  {9, 0x21008},  {10, 0x21010},
                      {11, 0x21020}, {12, 0x21024}, {13, 0x21028}, {14, 0x2102C}, {15, 0x21030}};
    // Holds fewer ids than the groups can produce. Group 3 maps to 0x20001, which is not listed,
    // so its name lookup answers kUnsupported although the id itself is valid for a reading.
    temperatureNames_ = {{0x20002, "Mother Board"}, {0x20000, "CPU"},     {0x20005, "MEMORY"},
                         {0x20009, "M2"},           {0x2000E, "PCH"},     {0x20011, "dGPU"},
                         {0x20012, "EC internal sensor"}, {0x20013, "CPU VRM"}, {0x20014, "dGPU VRM"},
                         {0x20015, "Fan air vent"}};
    fanNames_ = {{0x22000, "CPU FAN"},
                 {0x22003, "dGPU FAN"},
                 {0x22001, "SYS FAN 1"},
                 {0x22002, "SYS FAN 2"},
                 {0x22004, "LIQUED COOLER"}};
    // Keyed by sensor id, not by group: 0x21014 (5V) is reached from voltage group 2, and 0xA1001
    // (DC IN) from group 7.
    voltageNames_ = {{0x21028, "Processor Input"}, {0x2102C, "CPU I/O"}, {0x21024, "+3VSB IN"},
                     {0x2100C, "3V"},              {0x21018, "+5VSB IN"}, {0x21014, "5V"},
                     {0x21030, "Memory"},          {0xA1001, "DC IN"}};
}

// --- lookups

uint32_t TeskApiController::TransEApiIdToStr(unsigned int id, QString& name) const {
    // No id occurs in two of the tables, so the search order does not affect the result. An id
    // added later has to stay unique across all three, or the earlier table hides the later one.
    for (const auto* table : {&temperatureNames_, &fanNames_, &voltageNames_}) {
        auto it = table->constFind(id);
        if (it != table->constEnd()) {
            name = *it;
            return kSuccess;
        }
    }
    return kUnsupported;
}

namespace {
// Shared by the three group lookups. constFind tells a missing group from a stored one, and id is
// written only on a hit: in the temperature table group 2 gives 0x20000, while group 22 returns
// false.
bool lookUp(const QHash<int, unsigned int>& table, int group, unsigned int& id) {
    auto it = table.constFind(group);
    if (it == table.constEnd()) return false;
    id = *it;
    return true;
}
}  // namespace

// Group numbers mean something only within their own kind: group 1 is 0x20002 here, 0x22001 for
// fans and 0x21004 for voltages. The caller must pick the method that matches the list the number
// came from.
bool TeskApiController::TransTemperatureGroupIdToEapiId(int group, unsigned int& id) const {
    return lookUp(temperatureGroups_, group, id);
}
bool TeskApiController::TransFanSpeedGroupIdToEapiId(int group, unsigned int& id) const {
    return lookUp(fanGroups_, group, id);
}
bool TeskApiController::TransVoltageGroupIdToEapiId(int group, unsigned int& id) const {
    return lookUp(voltageGroups_, group, id);
}

// 0xFF still fits in one byte and passes unchanged; 0x100 is the first command that goes through
// the macro.
unsigned int TeskApiController::encodeI2CCommand(unsigned int command) {
    return command <= 0xFFu ? command : EAPI_I2C_EXT_CMD(command);
}

// --- board operations

uint32_t TeskApiController::GetSupportedTemperatureGroup(char* idList, char* nameList, unsigned int* idLength,
                                                         unsigned int* nameLength) {
    // The lambda captures by reference, which holds because guarded calls it before returning and
    // does not store it. The other board operations rely on the same thing.
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetSupportedTemperatureGroup(idList, nameList, idLength, nameLength); });
}
uint32_t TeskApiController::GetSupportedFanSpeedGroup(char* idList, char* nameList, unsigned int* idLength,
                                                      unsigned int* nameLength) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetSupportedFanSpeedGroup(idList, nameList, idLength, nameLength); });
}
uint32_t TeskApiController::GetSupportedVoltageGroup(char* idList, char* nameList, unsigned int* idLength,
                                                     unsigned int* nameLength) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetSupportedVoltageGroup(idList, nameList, idLength, nameLength); });
}
// Takes a sensor id, not a group number: voltage group 2 must first become 0x21014 through
// TransVoltageGroupIdToEapiId.
uint32_t TeskApiController::EApiBoardGetValue(unsigned int id, unsigned int* value) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiBoardGetValue(id, value); });
}

uint32_t TeskApiController::SystemBootSet(unsigned int kind, unsigned int mode, unsigned int date,
                                          unsigned int weekday, unsigned int hour, unsigned int minute,
                                          unsigned int second) {
    // The seven values share one type, so a swapped pair would still compile; keep the order equal
    // to the adapter's. Ranges are left to the library.
    return guarded([&](iTeskApiMgr& a) { return a.ApiSetSystemBoot(kind, mode, date, weekday, hour, minute, second); });
}
uint32_t TeskApiController::SystemBootGet(unsigned int kind, unsigned int* mode, unsigned int* date,
                                          unsigned int* weekday, unsigned int* hour, unsigned int* minute,
                                          unsigned int* second) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetSystemBoot(kind, mode, date, weekday, hour, minute, second); });
}
// Fourteen integers, an hour and minute pair for each day from Monday to Sunday. The compiler
// cannot notice a mix-up, so the order must match in the facade, the adapter and the library call.
uint32_t TeskApiController::SystemBootSetFullWeek(unsigned int kind, bool weekly, int monHour, int monMinute,
                                                  int tueHour, int tueMinute, int wedHour, int wedMinute,
                                                  int thuHour, int thuMinute, int friHour, int friMinute,
                                                  int satHour, int satMinute, int sunHour, int sunMinute) {
    return guarded([&](iTeskApiMgr& a) {
        return a.ApiSetSystemBootFullWeek(kind, weekly, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                          thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                          sunMinute);
    });
}
uint32_t TeskApiController::SystemBootGetFullWeek(unsigned int kind, bool* weekly, int* monHour, int* monMinute,
                                                  int* tueHour, int* tueMinute, int* wedHour, int* wedMinute,
                                                  int* thuHour, int* thuMinute, int* friHour, int* friMinute,
                                                  int* satHour, int* satMinute, int* sunHour, int* sunMinute) {
    return guarded([&](iTeskApiMgr& a) {
        return a.ApiGetSystemBootFullWeek(kind, weekly, monHour, monMinute, tueHour, tueMinute, wedHour, wedMinute,
                                          thuHour, thuMinute, friHour, friMinute, satHour, satMinute, sunHour,
                                          sunMinute);
    });
}

uint32_t TeskApiController::GpioGetDirectionCaps(unsigned int id, unsigned int* inputs, unsigned int* outputs) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGPIOGetDirectionCaps(id, inputs, outputs); });
}
uint32_t TeskApiController::GpioGetDirection(unsigned int id, unsigned int bitmask, unsigned int* direction) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGPIOGetDirection(id, bitmask, direction); });
}
uint32_t TeskApiController::GpioSetDirection(unsigned int id, unsigned int bitmask, unsigned int direction) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGPIOSetDirection(id, bitmask, direction); });
}
uint32_t TeskApiController::GpioGetLevel(unsigned int id, unsigned int bitmask, unsigned int* level) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGPIOGetLevel(id, bitmask, level); });
}
uint32_t TeskApiController::GpioSetLevel(unsigned int id, unsigned int bitmask, unsigned int level) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGPIOSetLevel(id, bitmask, level); });
}
uint32_t TeskApiController::GpioGetGpioPinType(int* type) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetGpioPinType(type); });
}

uint32_t TeskApiController::SetFanControlFanModeWithNsmf(int mode) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiSetFanControlFanModeWithNsmf(mode); });
}
// The arrays travel as bare pointers beside steps, so the caller has to size both of them for the
// step count it passes.
uint32_t TeskApiController::SetFanControlManualByFanStep(unsigned int fan, unsigned int steps,
                                                         unsigned int* temperatures, unsigned int* duties) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiSetFanControlManualByFanStep(fan, steps, temperatures, duties); });
}
uint32_t TeskApiController::GetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps,
                                                          unsigned int* temperatures, unsigned int* duties) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFanControlFanDataByFanStep(fan, steps, temperatures, duties); });
}
uint32_t TeskApiController::GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2,
                                                       unsigned int* t3, unsigned int* t4, unsigned int* d1,
                                                       unsigned int* d2, unsigned int* d3, unsigned int* d4) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFanControlNsmfDataByFan(fan, t1, t2, t3, t4, d1, d2, d3, d4); });
}
uint32_t TeskApiController::GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                           unsigned int* temperatures, unsigned int* duties) {
    return guarded(
        [&](iTeskApiMgr& a) { return a.ApiGetFanControlNsmfDataByFanStep(fan, mode, steps, temperatures, duties); });
}
uint32_t TeskApiController::GetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFanControlCapability(modeType, stepCount, modeList, manualMap); });
}
uint32_t TeskApiController::GetFanControlFanMode(int* mode) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFanControlFanMode(mode); });
}
uint32_t TeskApiController::SetFanControlFanMode(int mode) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiSetFanControlFanMode(mode); });
}
uint32_t TeskApiController::GetFanControlFanSupport(unsigned int fan, bool* supported) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFanControlFanSupport(fan, supported); });
}

// Unlike the watchdog times, the duration is not converted: it is already in milliseconds.
uint32_t TeskApiController::SetBeep(unsigned int frequency, unsigned int duration) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiBeep(frequency, duration); });
}

uint32_t TeskApiController::WDogStart(bool useService, int delay, int /*eventTimeout*/, int resetTimeout) {
    // 32-bit arithmetic, as the library's millisecond arguments.
    const uint32_t delayMs = static_cast<uint32_t>(delay) * 1000u;
    // A reset time of 30 becomes 30000. The cast before the multiplication makes a large value
    // wrap instead of overflowing a signed int, so 4294967 seconds is the largest time that
    // arrives intact.
    const uint32_t resetMs = static_cast<uint32_t>(resetTimeout) * 1000u;
    return guarded([&](iTeskApiMgr& a) { return a.ApiWDogStart(useService, delayMs, 0, resetMs); });
}
uint32_t TeskApiController::WDogStop() {
    return guarded([&](iTeskApiMgr& a) { return a.ApiWDogStop(); });
}
// The limits come back as the library wrote them, not converted to the seconds WDogStart takes.
// Compare the two only after bringing them to one unit.
uint32_t TeskApiController::WDogGetCap(unsigned int* maxDelay, unsigned int* maxEventTimeout,
                                       unsigned int* maxResetTimeout) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiWDogGetCap(maxDelay, maxEventTimeout, maxResetTimeout); });
}
uint32_t TeskApiController::GetWdtValue(unsigned int* value) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetWdtValue(value); });
}
uint32_t TeskApiController::GetWdtConfigData(int* switchOn, int* delay, int* reset, int* clear) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetWdtConfigData(switchOn, delay, reset, clear); });
}

uint32_t TeskApiController::I2CGetBusCap(unsigned int bus, unsigned int* maxBlockLength) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiI2CGetBusCap(bus, maxBlockLength); });
}
uint32_t TeskApiController::I2CProbeDevice(unsigned int bus, unsigned int address) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiI2CProbeDevice(bus, address); });
}
// Callers pass the plain command; it is encoded here, just before the adapter call. bufferLength
// and byteCount are separate values of the same type, so their order matters.
uint32_t TeskApiController::I2CReadTransfer(unsigned int bus, unsigned int address, unsigned int command,
                                            void* buffer, unsigned int bufferLength, unsigned int byteCount) {
    return guarded([&](iTeskApiMgr& a) {
        return a.ApiI2CReadTransfer(bus, address, encodeI2CCommand(command), buffer, bufferLength, byteCount);
    });
}
// There is no separate buffer length as in the read: byteCount alone says how much of the buffer
// is used, so the buffer must hold at least that many bytes.
uint32_t TeskApiController::I2CWriteTransfer(unsigned int bus, unsigned int address, unsigned int command,
                                             void* buffer, unsigned int byteCount) {
    return guarded([&](iTeskApiMgr& a) {
        return a.ApiI2CWriteTransfer(bus, address, encodeI2CCommand(command), buffer, byteCount);
    });
}

uint32_t TeskApiController::GetUsbPowerSWSupport(unsigned int* mask) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetUsbPowerSWSupport(mask); });
}
uint32_t TeskApiController::GetUsbPowerStatusByGroup(unsigned int* mask) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetUsbPowerStatusByGroup(mask); });
}
uint32_t TeskApiController::GetUsbPowerAvailableUsbPort(int port, char* buffer, int bufferSize) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetUsbPowerAvailableUsbPort(port, buffer, bufferSize); });
}
uint32_t TeskApiController::SetUsbPowerBySingle(int port, bool on) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiSetUsbPowerBySingle(port, on); });
}

uint32_t TeskApiController::GetDeviceProductInfo(int* productClass) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetDeviceProductInfo(productClass); });
}
// The output comes first and the function number second, the same order as in the adapter and the
// library.
uint32_t TeskApiController::GetFunctionSupport(bool* supported, int function) {
    return guarded([&](iTeskApiMgr& a) { return a.ApiGetFunctionSupport(supported, function); });
}

}  // namespace teskapi
