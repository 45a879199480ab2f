#include "mixed/multi_io_control.h"

#include "config/log.h"
#include "ec/io_ec_control.h"
#include "sio/io_sio_control.h"

namespace boardio {
namespace {
constexpr const char* TAG = "MultiIoControl";
}

MultiIoControl::MultiIoControl(bool boardUsesIt) {
    Log_Debug(TAG, "MultiIoControl DEFAULT constructor");
    // Only the mixed-back-end models carry modelConfig.xml; reading it on
    // any other board would log five errors at every start.
    if (boardUsesIt) GetModelConfig();
    ioType = MULTI_IO;
    gpioIoType = modelConfig_.getGpioIoType();
    fanIoType = modelConfig_.getFanIoType();
    wdtIoType = modelConfig_.getWdtIoType();
    Log_Debug(TAG, "MultiIoControl, gpioIoType = %d, fanIoType = %d, wdtIoType = %d", gpioIoType, fanIoType, wdtIoType);
    sio_ = std::make_unique<IoSioControl>(0, GPIO_TYPE_SIO);
    ec_ = std::make_unique<IoEcControl>();
}

MultiIoControl::~MultiIoControl() = default;

const char* MultiIoControl::GetName() { return "MultiIoControl"; }

void MultiIoControl::GetModelConfig() { ReadModelConfig(&modelConfig_); }

IoControlBase& MultiIoControl::chip(IO_TYPE io) { return io == EC ? *ec_ : *sio_; }

}  // namespace boardio
