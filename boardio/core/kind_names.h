// Names of the board-description kinds as log lines show them.
#pragma once

namespace boardio {

const char* IoTypeName(int ioType);                    // "SIO", "EC", "MULTI_IO", "KYB", "UNKNOWN"
const char* GpioTypeNameSio(int gpioType);             // Super I/O naming: others are "SOLVEN"
const char* GpioTypeNameEc(int gpioType);              // EC naming: 5 "MULITIIO_VORDAN", others "CUST_SOLVEN"
const char* EcTypeName(int ecType, const char* none);  // "EC_5125_BOARDn", else `none`

}  // namespace boardio
