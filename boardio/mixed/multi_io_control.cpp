#include "mixed/multi_io_control.h"

#include "config/log.h"

namespace boardio {

MultiIoControl::MultiIoControl() { ioType = 2; }

MultiIoControl::~MultiIoControl() = default;

const char* MultiIoControl::GetName() { return "MultiIoControl"; }

}  // namespace boardio
