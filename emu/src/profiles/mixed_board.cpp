// The mixed board's routing file, modelConfig.xml.
#include <string>

#include "emu/sensor_boards.h"

namespace emu::boards {
namespace {

// Appends an element with a single child, or nothing at all when the value is unset, so a fixture
// can leave a whole section out.
void element(std::string& out, const std::string& name, const std::optional<std::string>& child,
             const std::string& childName) {
    if (!child) return;
    out += "\t<" + name + ">\n\t\t<" + childName + ">" + *child + "</" + childName + ">\n\t</" + name + ">\n";
}

}  // namespace

// Names and values are pasted in unescaped, so they must not contain XML special characters.
std::string modelConfigXml(const ModelConfigFixture& f) {
    std::string out = "<?xml version=\"1.0\"?>\n<Config>\n";
    // One of the two fields is enough for the MODEL element; the unset one is left out of it.
    if (f.modelName || f.confType) {
        out += "\t<MODEL>\n";
        if (f.modelName) out += "\t\t<MODEL_NAME>" + *f.modelName + "</MODEL_NAME>\n";
        if (f.confType) out += "\t\t<MODEL_CONF_TYPE>" + *f.confType + "</MODEL_CONF_TYPE>\n";
        out += "\t</MODEL>\n";
    }
    element(out, "GPIO_IoType", f.gpio, "GPIO");
    element(out, "FAN_IoType", f.fan, "FAN");
    element(out, "WDT_IoType", f.wdt, "WDT");
    // An unset list drops the section, while a list that is set but empty still writes the element
    // with no children. Entries keep the order of the list.
    if (f.sensors) {
        out += "\t<HW_Monitor_IoType>\n";
        for (const auto& [name, value] : *f.sensors) out += "\t\t<" + name + ">" + value + "</" + name + ">\n";
        out += "\t</HW_Monitor_IoType>\n";
    }
    out += "</Config>\n";
    return out;
}

void writeModelConfig(const Board& board, const ModelConfigFixture& fixture) {
    board.writeFile(kModelConfigPath, modelConfigXml(fixture));
}

// In the sensor list 1 means the EC and 0 the Super I/O. The routing relies on both devices being
// present, as mixedBoard adds them, so a changed entry needs a matching input on the other chip.
ModelConfigFixture mixedBoardModelConfig() {
    ModelConfigFixture f;
    f.modelName = "MIXED-IO-DEMO";
    f.confType = "1";
    f.gpio = "0";
    f.fan = "1";
    f.wdt = "1";
    // With EC type 3: the EC serves the CPU temperature, the fans and the
    // RTC battery; the Super I/O the board temperature and the rails.
    f.sensors = std::vector<std::pair<std::string, std::string>>{
        {"TMP_TMB", "0"},    {"TMP_TCPU", "1"},  {"VOLT_VCORE", "0"}, {"VOLT_V5V", "0"}, {"VOLT_V12V", "0"},
        {"VOLT_V3VCC", "0"}, {"VOLT_VRTC", "1"}, {"FAN_FSYS", "1"},   {"FAN_FCPU", "1"}, {"FAN_FSYS2", "1"},
    };
    return f;
}

}  // namespace emu::boards
