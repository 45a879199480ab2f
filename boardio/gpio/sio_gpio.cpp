/*
 * Serves GPIO driver values 1, 2 and 4 through the shared gpioline steps and exports the chips
 * behind them. Driver 4 depends on extGpioSupport, which GpioGetExtIoSupportByVORDAN sets from the
 * firmware's answer. That question has to come before GpioSetNodeExport, because the flag decides
 * which chips are exported and how many lines GpioConfigUpdate stores. The buzzer methods go
 * straight to the level attribute, with no driver check and no store.
 */
#include "gpio/sio_gpio.h"

#include "config/log.h"
#include "fwsetup/wmi_control.h"
#include "gpio/chip_export.h"
#include "gpio/gpio_attr.h"
#include "gpio/gpio_flags.h"
#include "gpio/gpio_line_ops.h"
#include "gpio/gpio_store.h"

namespace boardio {
namespace {

constexpr int kSioDriver = 1;
constexpr int kIt8013Driver = 2;
constexpr int kExtendedDriver = SioGpio::kExtendedDriver;

// Driver 3 is left out on purpose of the split: EcGpio serves it.
bool serves(int driver) { return driver == kSioDriver || driver == kIt8013Driver || driver == kExtendedDriver; }

const gpioline::Family kFamily{GPIO_LOG_TAG, serves, SioGpio::GpioConfigUpdate};

}  // namespace

int SioGpio::GpioQueryId(unsigned int gpioId, int driver) { return gpioline::query(kFamily, gpioId, driver); }
int SioGpio::GpioGetDirection(unsigned int gpioId, bool* isInput, int driver) {
    return gpioline::getDirection(kFamily, gpioId, isInput, driver);
}
int SioGpio::GpioSetDirection(unsigned int gpioId, bool input, int driver) {
    return gpioline::setDirection(kFamily, gpioId, input, driver);
}
int SioGpio::GpioGetLevel(unsigned int gpioId, bool* high, int driver) {
    return gpioline::getLevel(kFamily, gpioId, high, driver);
}
int SioGpio::GpioSetLevel(unsigned int gpioId, bool high, int driver) {
    return gpioline::setLevel(kFamily, gpioId, high, driver);
}

int SioGpio::GpioConfigUpdate(int driver) {
    unsigned int last = driver == kExtendedDriver && gpioflags::extGpioSupport ? 23 : 7;
    return storeGpioState(last, driver, SioGpio::GpioGetDirection, SioGpio::GpioGetLevel);
}

int SioGpio::GpioSetNctNodeExport() { return exportChipLines("gpio-nct6116d"); }
int SioGpio::GpioSetIt8013NodeExport() { return exportChipLines("gpio_it8013"); }

// For drivers 1 and 2 the result of exportChipLines is passed on, so -2 can also mean that the
// class directory could not be listed. Driver 4 folds that case into 0 and keeps -2 for an unknown
// driver.
int SioGpio::GpioSetNodeExport(int driver) {
    int result;
    switch (driver) {
        case kSioDriver:
            result = GpioSetNctNodeExport();
            break;
        case kIt8013Driver:
            result = GpioSetIt8013NodeExport();
            break;
        case kExtendedDriver:
            // As the firmware last answered (GpioGetExtIoSupportByVORDAN,
            // asked before the board lock is taken).
            if (gpioflags::extGpioSupport) {
                // The extension lines follow the expander's; without it they are not exported.
                result = GpioSetIt8013NodeExport() == 1 && GpioSetNctNodeExport() == 1 ? 1 : 0;
            } else {
                result = GpioSetIt8013NodeExport() == 1 ? 1 : 0;
            }
            break;
        default:
            return -2;
    }
    // Reached by all three drivers, so the store switch is read again after each successful
    // export.
    if (result == 1) applyStoreDisable(kFamily.tag);
    return result;
}

int SioGpio::GpioGetExtIoSupportByVORDAN(bool* isSupport) {
    Log_Debug(kFamily.tag, "GpioGetExtIoSupportByVORDAN");
    // The last answer stands until this one is in: the question runs outside
    // the board lock, and a set under it meanwhile stores by that answer.
    int value = 0;
    if (wmicontrol::WmiControl::getInstance().GetTeskExtIoSupportByVORDAN(&value) != 1) {
        // Not an answer to keep: the next export asks again.
        gpioflags::extGpioAnswered = false;
        // Without an answer, driver 4 falls back to the expander alone.
        gpioflags::extGpioSupport = false;
        return 0;
    }
    // Stored before extGpioAnswered, so a thread that sees the question answered also finds the
    // mode that belongs to the answer.
    gpioflags::extGpioSupport = value == 1;
    gpioflags::extGpioAnswered = true;
    // The pointer may be null when the caller only wants the flags refreshed.
    if (isSupport) *isSupport = gpioflags::extGpioSupport;
    Log_Debug("SioGpio.cpp", "%s *isSupport = %d", "GpioGetExtIoSupportByVORDAN", gpioflags::extGpioSupport ? 1 : 0);
    return 1;
}

// Writes the level only, so the line must already be exported and set as an output; gpiolib
// refuses a level on an input line and the errno comes back.
int SioGpio::GpioSioSetBuzzerOn(int gpioNumber) {
    return sysfs_write_level_attr(gpioNodePath(static_cast<unsigned int>(gpioNumber)).c_str(), 1);
}

int SioGpio::GpioSioSetBuzzerOff(int gpioNumber) {
    return sysfs_write_level_attr(gpioNodePath(static_cast<unsigned int>(gpioNumber)).c_str(), 0);
}

}  // namespace boardio
