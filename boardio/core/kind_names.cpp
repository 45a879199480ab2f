/*
 * Turns numeric board kinds into fixed text for log lines. The two GPIO functions share one table
 * and differ in their fallback, and no result is ever to be freed.
 */
#include "core/kind_names.h"

namespace boardio {
namespace {

// Null means there is no shared name, so each caller can add its own fallback.
const char* commonGpioName(int gpioType) {
    switch (gpioType) {
        case 0:
            return "SIO";
        case 1:
            return "SMBUS1";
        case 2:
            return "SMBUS2";
        case 3:
            return "EC";
        case 7:
            return "NOT_SUPPORT";
        default:
            return nullptr;
    }
}

}  // namespace

const char* IoTypeName(int ioType) {
    switch (ioType) {
        case 0:
            return "SIO";
        case 1:
            return "EC";
        case 2:
            return "MULTI_IO";
        case 3:
            return "KYB";
        default:
            return "UNKNOWN";
    }
}

const char* GpioTypeNameSio(int gpioType) {
    const char* n = commonGpioName(gpioType);
    return n ? n : "SOLVEN";
}

const char* GpioTypeNameEc(int gpioType) {
    // Tested first, because 5 is not in the shared table and would end as "CUST_SOLVEN".
    if (gpioType == 5) return "MULITIIO_VORDAN";
    const char* n = commonGpioName(gpioType);
    return n ? n : "CUST_SOLVEN";
}

const char* EcTypeName(int ecType, const char* none) {
    static const char* const names[] = {"EC_5125_BOARD1", "EC_5125_BOARD2", "EC_5125_BOARD3",
                                        "EC_5125_BOARD4", "EC_5125_BOARD5", "EC_5125_BOARD6"};
    // Kinds count from 1: kind 2 reads names[1], and 0 or 7 returns none.
    return ecType >= 1 && ecType <= 6 ? names[ecType - 1] : none;
}

}  // namespace boardio
