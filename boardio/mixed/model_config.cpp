/*
 * Loads the routing of the mixed back-end and answers which chip serves a given sensor.
 * ReadModelConfig fetches one element at a time through the store, then all sensor texts in one
 * request, and puts the results into the ModelConfig it is given. GetHWIoType later turns family
 * and id into an element name and looks that name up in the stored map. The sensor table is the
 * link between both steps, so ReadModelConfig has to run before lookups can succeed.
 */
#include "mixed/model_config.h"

#include <cstdlib>

#include "config/config_store.h"
#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* TAG = "MultiIoControl";

struct SensorName {
    HW_FUNCTION function;
    int id;
    const char* name;
};

// Ids repeat between families (1 is TMP_TMB, VOLT_VCORE and FAN_FSYS), so a lookup needs both. A
// sensor left out of this table is neither requested from the file nor found later.
constexpr SensorName kSensors[] = {
    {HW_TEMPERATURE, 1, "TMP_TMB"},       {HW_TEMPERATURE, 2, "TMP_TCPU"},      {HW_TEMPERATURE, 3, "TMP_TCPUNOTPECI"},
    {HW_TEMPERATURE, 4, "TMP_TVCORE"},    {HW_TEMPERATURE, 5, "TMP_TMEM"},      {HW_TEMPERATURE, 9, "TMP_TM2"},
    {HW_TEMPERATURE, 10, "TMP_TVCC"},     {HW_TEMPERATURE, 11, "TMP_TSENSOR1"}, {HW_TEMPERATURE, 12, "TMP_TSENSOR2"},
    {HW_TEMPERATURE, 13, "TMP_TSENSOR3"}, {HW_TEMPERATURE, 14, "TMP_TPCH"},     {HW_TEMPERATURE, 15, "TMP_TM2WIFI"},
    {HW_TEMPERATURE, 16, "TMP_TVCCGT"},   {HW_VOLTAGE, 1, "VOLT_VCORE"},        {HW_VOLTAGE, 2, "VOLT_V5V"},
    {HW_VOLTAGE, 3, "VOLT_V12V"},         {HW_VOLTAGE, 4, "VOLT_V3VCC"},        {HW_VOLTAGE, 10, "VOLT_VRTC"},
    {HW_FAN_SPEED, 1, "FAN_FSYS"},        {HW_FAN_SPEED, 2, "FAN_FCPU"},        {HW_FAN_SPEED, 3, "FAN_FSYS2"},
    {HW_FAN_SPEED, 4, "FAN_FSYS3"},       {HW_FAN_SPEED, 5, "FAN_FSYS4"},
};
// One element's single child, through the store; "" when not found.
bool readOne(const char* element, const char* child, std::string* value) {
    ConfigItems items{{child, ""}};
    // On failure the output keeps its old text, so callers use it only after true.
    if (!GetDataByTagName(element, &items, kModelConfigFileName)) return false;
    *value = items[child];
    return true;
}

}  // namespace

const char* HwSensorName(HW_FUNCTION function, int id) {
    for (const auto& s : kSensors)
        if (s.function == function && s.id == id) return s.name;
    return nullptr;
}

// The comparison is exact: " 1" or "01" selects the Super I/O.
IO_TYPE IoTypeFromText(const std::string& text) { return text == "1" ? EC : SIO; }

int ModelConfig::GetHWIoType(HW_FUNCTION function, int id, IO_TYPE* io) const {
    // Tested before the id, so with an empty map even an unknown id gives 0 and not -2.
    if (hwIoTypeMap_.empty()) return 0;
    const char* name = HwSensorName(function, id);
    if (!name) return -2;
    auto it = hwIoTypeMap_.find(name);
    if (it == hwIoTypeMap_.end() || it->second.empty()) return -2;
    *io = IoTypeFromText(it->second);
    return 1;
}

void ReadModelConfig(ModelConfig* config) {
    std::string text;
    // An empty text is no failure: nothing is logged and the earlier value stays. The same holds
    // for the three chip choices below.
    if (readOne("MODEL", "MODEL_CONF_TYPE", &text)) {
        // A text that does not start with a number leaves the type at 0.
        if (!text.empty()) config->setModelConfType(static_cast<int>(std::strtol(text.c_str(), nullptr, 10)));
    } else {
        Log_Error(TAG, "%s - Failed to get model config type data.", "GetModelConfig");
    }
    if (readOne("GPIO_IoType", "GPIO", &text)) {
        if (!text.empty()) config->setGpioType(IoTypeFromText(text));
    } else {
        Log_Error(TAG, "%s - Failed to get gpio config data.", "GetModelConfig");
    }
    if (readOne("FAN_IoType", "FAN", &text)) {
        if (!text.empty()) config->setFanIoType(IoTypeFromText(text));
    } else {
        Log_Error(TAG, "%s - Failed to get fanIo io config data.", "GetModelConfig");
    }
    if (readOne("WDT_IoType", "WDT", &text)) {
        if (!text.empty()) config->setWdtIoType(IoTypeFromText(text));
    } else {
        Log_Error(TAG, "%s - Failed to get wdtIo config data.", "GetModelConfig");
    }

    ConfigItems sensors;
    // Each name is requested with an empty preset, which GetHWIoType reports as a sensor the model
    // lacks.
    for (const auto& s : kSensors) sensors[s.name] = "";
    if (!GetDataByTagName("HW_Monitor_IoType", &sensors, kModelConfigFileName))
        Log_Error(TAG, "%s - Failed to get hardWare ioType config data.", "GetModelConfig");
    // The map always names all sensors; the ones not found stay empty.
    config->setHWIoTypeMap(std::map<std::string, std::string>(sensors.begin(), sensors.end()));
}

}  // namespace boardio
