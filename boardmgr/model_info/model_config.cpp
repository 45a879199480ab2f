// modelConfig.xml: tells libboardio's mixed back-end which functions and
// sensors of the board hang on the embedded controller and which on the
// Super I/O. Rewritten at every start on the boards that use it.
#include <string>
#include <utility>
#include <vector>

#include "model_info/model_info.h"
#include "models/model_table.h"
#include "util/boardio_api.h"
#include "util/util.h"

namespace {

constexpr const char* kTag = "ModelInfo";
constexpr const char* kFile = "modelConfig.xml";

using Children = std::vector<std::pair<std::string, std::string>>;

// Per sensor: "0" read from the Super I/O, "1" from the embedded controller.
const Children& sensorSources(int model) {
    // The tables are function-local statics, built on first use and kept until the process ends,
    // so the returned reference stays valid for the caller.
    static const Children model26 = {
        {"TMP_TMB", "0"},    {"TMP_TCPU", "1"},     {"TMP_TM2", "1"},      {"TMP_TMEM", "1"},     {"TMP_TVCORE", "1"},
        {"TMP_TVCC", "1"},   {"TMP_TSENSOR1", "1"}, {"TMP_TSENSOR2", "1"}, {"TMP_TSENSOR3", "1"}, {"VOLT_VCORE", "0"},
        {"VOLT_V3VCC", "0"}, {"VOLT_V5V", "0"},     {"VOLT_V12V", "0"},    {"VOLT_VRTC", "1"},    {"FAN_FSYS", "1"},
        {"FAN_FCPU", "1"},   {"FAN_FSYS2", "1"},    {"FAN_FSYS3", "1"},    {"FAN_FSYS4", "1"},
    };
    static const Children model28 = {
        {"TMP_TMB", "1"},   {"TMP_TCPU", "1"},   {"TMP_TCPUNOTPECI", "1"}, {"TMP_TM2", "1"},   {"TMP_TVCORE", "1"},
        {"TMP_TPCH", "1"},  {"VOLT_VCORE", "0"}, {"VOLT_V3VCC", "0"},      {"VOLT_V5V", "0"},  {"VOLT_V12V", "0"},
        {"VOLT_VRTC", "1"}, {"FAN_FSYS", "1"},   {"FAN_FCPU", "1"},        {"FAN_FSYS2", "1"}, {"FAN_FSYS3", "1"},
    };
    static const Children model30 = {
        {"TMP_TMB", "1"},  {"TMP_TCPU", "1"},    {"TMP_TCPUNOTPECI", "1"}, {"TMP_TM2", "1"},    {"TMP_TVCORE", "1"},
        {"TMP_TPCH", "1"}, {"TMP_TM2WIFI", "1"}, {"TMP_TVCCGT", "1"},      {"VOLT_VCORE", "0"}, {"VOLT_V3VCC", "0"},
        {"VOLT_V5V", "0"}, {"VOLT_V12V", "0"},   {"VOLT_VRTC", "1"},       {"FAN_FSYS", "1"},   {"FAN_FCPU", "1"},
    };
    if (model == 26) return model26;
    if (model == 28) return model28;
    // Any number other than 26 and 28 ends up here. GenerateModelConfig comes this far only for
    // models with a nonzero modelConfType, which in the model table are 26, 28 and 30.
    return model30;
}

// One first-level element with its children, through libboardio.
bool writeElement(const std::string& element, const Children& children) {
    // Two parallel arrays: values[i] belongs to names[i]. They must outlive the libboardio call,
    // which gets pointers into them.
    std::vector<std::string> names, values;
    for (const auto& [n, v] : children) {
        names.push_back(n);
        values.push_back(v);
    }
    // The count has to match the length of both arrays. Only a result of 1 counts as success.
    return SetConfigByTagNameNFileName(element.c_str(), static_cast<int>(children.size()), names.data(),
                                       values.data(), kFile) == 1;
}

}  // namespace

int ModelInfo::GenerateModelConfig(unsigned int model) {
    int confType = models::rowOf(static_cast<int>(model)).modelConfType;
    // A board outside the mixed back-end leaves here with success and no file access. Model 16,
    // for example, has modelConfType 0 although its fan column is 1.
    if (confType == 0) return 1;
    UTIL::Log_Debug(kTag, "GenerateModelConfig, model = %d", model);

    struct Write {
        std::string element;
        Children children;
        const char* failure;
    };
    // The name and the three IoType values come from the fields, while `model` picks only confType
    // and the sensor table, so the fields must already be filled for the same model. For model 28
    // this gives MODEL_CONF_TYPE "2", FAN "1", GPIO "0" and WDT "1".
    const Write writes[] = {
        {"MODEL", {{"MODEL_NAME", mModelName}}, "Fail to set model name tag to model config, model = %d"},
        {"MODEL",
         {{"MODEL_CONF_TYPE", std::to_string(confType)}},
         "Fail to set modelType tag to model config, model = %d"},
        {"FAN_IoType", {{"FAN", std::to_string(mFanIoType)}}, "Fail to set fanIoType tag to model config, model = %d"},
        {"GPIO_IoType",
         {{"GPIO", std::to_string(mGpioIoType)}},
         "Fail to set gpioIoType tag to model config, model = %d"},
        {"WDT_IoType", {{"WDT", std::to_string(mWdtIoType)}}, "Fail to set wdtIoType tag to model config, model = %d"},
        {"HW_Monitor_IoType", sensorSources(static_cast<int>(model)),
         "Fail to set hwMonitorIoType tag to model config, model = %d"},
    };
    // Elements go out in array order and the first failure ends the loop, so the ones before it
    // have already been written.
    for (const auto& w : writes) {
        if (!writeElement(w.element, w.children)) {
            // The failure text is used as the format string, so each entry needs exactly one %d
            // for the model.
            UTIL::Log_Error(kTag, w.failure, model);
            return 0;
        }
    }
    return 1;
}
