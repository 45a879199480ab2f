// The Super I/O GPIO chip ("gpio-nct6116d", driver 1), the IT8013 expander
// ("gpio_it8013", driver 2) and the expander extended by the Super I/O
// chip's extension-header lines (driver 4).
#pragma once

namespace boardio {

class SioGpio {
public:
    static constexpr int kExtendedDriver = 4;
    static int GpioQueryId(unsigned int gpioId, int driver);
    static int GpioGetDirection(unsigned int gpioId, bool* isInput, int driver);
    static int GpioSetDirection(unsigned int gpioId, bool input, int driver);
    static int GpioGetLevel(unsigned int gpioId, bool* high, int driver);
    static int GpioSetLevel(unsigned int gpioId, bool high, int driver);
    // Driver 4 exports the extension header's lines when the firmware last
    // answered that the header is in GPIO mode (GpioGetExtIoSupportByVORDAN).
    static int GpioSetNodeExport(int driver);
    static int GpioConfigUpdate(int driver);
    static int GpioSetNctNodeExport();
    static int GpioSetIt8013NodeExport();
    // Whether the extension header is in GPIO mode (firmware option
    // "LPTToGPIOMode" is 1). 0 with *isSupport untouched when the firmware
    // could not be asked.
    static int GpioGetExtIoSupportByVORDAN(bool* isSupport);
    // The buzzer line: "1" or "0" to its value; nothing is checked.
    // 0 when the line took the level, else the errno of the write.
    static int GpioSioSetBuzzerOn(int gpioNumber);
    static int GpioSioSetBuzzerOff(int gpioNumber);
};

}  // namespace boardio
