/*
 * Runs the query, get and set steps for whichever Family is passed in. Each step first checks the
 * driver and the line's node and answers -2 without touching an attribute if either fails. A get
 * then reads one word from sysfs; a set writes one and, while storing is on, calls the family's
 * configUpdate. Otherwise 1 means done, 0 a failed attribute access or store, and -1 a null output
 * pointer.
 */
#include "gpio/gpio_line_ops.h"

#include <sys/stat.h>

#include <cstring>
#include <string>

#include "config/log.h"
#include "gpio/gpio_attr.h"
#include "gpio/gpio_flags.h"
#include "platform/host.h"

namespace boardio::gpioline {
namespace {

// Room for "in", "out", "0", "1" and a few unexpected characters.
constexpr size_t kWordSize = 16;

// lstat looks at the node's own link and does not follow it.
bool nodeExists(unsigned int gpioId) {
    struct stat st {};
    return platform::host().lstat(gpioNodePath(gpioId), &st) == 0;
}

// The driver is tested first, so one the family does not serve costs no file access.
bool usable(const Family& f, unsigned int gpioId, int driver) { return f.serves(driver) && nodeExists(gpioId); }

// The line has already changed when this runs: 0 from here means the state was not stored, not
// that the line kept its old setting.
int finishSet(const Family& f, int driver, const char* success) {
    if (gpioflags::bUpdateConfig && f.configUpdate(driver) != 1) {
        Log_Error(f.tag, "GpioConfigUpdate error");
        return 0;
    }
    Log_Debug(f.tag, "%s", success);
    return 1;
}

}  // namespace

int query(const Family& f, unsigned int gpioId, int driver) {
    bool ok = usable(f, gpioId, driver);
    if (ok)
        Log_Debug(f.tag, "GPIO%d is Support", gpioId);
    else
        Log_Debug(f.tag, "GPIO%d is unSupport", gpioId);
    return ok ? 1 : -2;
}

// Only the exact word "in" gives true. On any result other than 1, *isInput is left alone.
int getDirection(const Family& f, unsigned int gpioId, bool* isInput, int driver) {
    Log_Debug(f.tag, "GpioGetDirection gpioId %d driver %d", gpioId, driver);
    if (!usable(f, gpioId, driver)) return -2;
    // Tested after the line itself, so a null pointer for a line without a node gives -2, not -1.
    if (!isInput) return -1;
    char word[kWordSize] = {};
    if (sysfs_read_direction_attr(gpioNodePath(gpioId).c_str(), word, sizeof word) != 0) return 0;
    Log_Debug(f.tag, "GpioGetDirection attr %s", word);
    *isInput = std::strcmp(word, "in") == 0;
    return 1;
}

// Follows the same order of checks as getDirection; only the exact word "1" counts as high.
int getLevel(const Family& f, unsigned int gpioId, bool* high, int driver) {
    Log_Debug(f.tag, "GpioGetLevel gpioId %d driver %d", gpioId, driver);
    if (!usable(f, gpioId, driver)) return -2;
    if (!high) return -1;
    char word[kWordSize] = {};
    if (sysfs_read_level_attr(gpioNodePath(gpioId).c_str(), word, sizeof word) != 0) return 0;
    Log_Debug(f.tag, "GpioGetLevel attr %s", word);
    *high = std::strcmp(word, "1") == 0;
    return 1;
}

int setDirection(const Family& f, unsigned int gpioId, bool input, int driver) {
    Log_Debug(f.tag, "GpioSetDirection gpioId %d driver %d", gpioId, driver);
    if (!usable(f, gpioId, driver)) return -2;
    if (sysfs_write_direction_attr(gpioNodePath(gpioId).c_str(), input ? 1 : 0) != 0) return 0;
    return finishSet(f, driver, "GpioSetDirection success");
}

int setLevel(const Family& f, unsigned int gpioId, bool high, int driver) {
    Log_Debug(f.tag, "GpioSetLevel gpioId %d, driver %d", gpioId, driver);
    if (!usable(f, gpioId, driver)) return -2;
    if (sysfs_write_level_attr(gpioNodePath(gpioId).c_str(), high ? 1 : 0) != 0) return 0;
    return finishSet(f, driver, "GpioSetLevel success");
}

}  // namespace boardio::gpioline
