// The mixed back-end's routing, read from modelConfig.xml: which chip (the
// Super I/O or the EC) serves GPIO, fan control, the watchdog and each
// sensor.
//
//   <Config>
//     <MODEL><MODEL_NAME>..</MODEL_NAME><MODEL_CONF_TYPE>1</MODEL_CONF_TYPE></MODEL>
//     <GPIO_IoType><GPIO>1</GPIO></GPIO_IoType>         "1" exactly: the EC
//     <FAN_IoType><FAN>1</FAN></FAN_IoType>
//     <WDT_IoType><WDT>0</WDT></WDT_IoType>
//     <HW_Monitor_IoType><TMP_TCPU>1</TMP_TCPU>...</HW_Monitor_IoType>
//   </Config>
//
// A sensor missing from HW_Monitor_IoType, or with an empty text, is one
// the model does not have.
#pragma once

#include <map>
#include <string>

#include "boardio/boardio.h"

namespace boardio {

// Sensor family of a lookup.
enum HW_FUNCTION : int { HW_TEMPERATURE = 0, HW_VOLTAGE = 1, HW_FAN_SPEED = 2 };

// The element name of a sensor, or null when the family has no such id.
const char* HwSensorName(HW_FUNCTION function, int id);

class ModelConfig {
public:
    int getModelConfType() const { return modelConfType_; }
    IO_TYPE getGpioIoType() const { return gpioIoType_; }
    IO_TYPE getFanIoType() const { return fanIoType_; }
    IO_TYPE getWdtIoType() const { return wdtIoType_; }
    std::map<std::string, std::string> getHwIoTypeMap() const { return hwIoTypeMap_; }

    void setModelConfType(int type) { modelConfType_ = type; }
    void setGpioType(IO_TYPE io) { gpioIoType_ = io; }
    void setFanIoType(IO_TYPE io) { fanIoType_ = io; }
    void setWdtIoType(IO_TYPE io) { wdtIoType_ = io; }
    void setHWIoTypeMap(const std::map<std::string, std::string>& map) { hwIoTypeMap_ = map; }

    // 1 and *io for a sensor the model has; -2 for one it does not have (or
    // an id or family outside the table); 0 while the map is empty.
    int GetHWIoType(HW_FUNCTION function, int id, IO_TYPE* io) const;

private:
    int modelConfType_ = 0;
    IO_TYPE gpioIoType_ = SIO;
    IO_TYPE fanIoType_ = SIO;
    IO_TYPE wdtIoType_ = SIO;
    std::map<std::string, std::string> hwIoTypeMap_;
};

// An I/O type text: exactly "1" is the EC, anything else the Super I/O.
IO_TYPE IoTypeFromText(const std::string& text);

// Reads modelConfig.xml into config (each failed read logs an error line
// and leaves its field as it was).
void ReadModelConfig(ModelConfig* config);

}  // namespace boardio
