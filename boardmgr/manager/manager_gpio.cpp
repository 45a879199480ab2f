// GPIO: a null output gives -1; then every pin operation asks the adapter
// whether the id is one of the board's (-2 when it is not, 0 for any other
// failure of the check).
#include "adapter/hw_io_adapter.h"
#include "boardmgr/hw_io_manager.h"
#include "manager/arg_checks.h"
#include "manager/gpio_masks.h"

using arg_checks::anyNull;

namespace {

// The adapter's id check as the manager reports it: 1 go on, else the result.
int checkedId(CHwIoAdapter& adapter, unsigned int id) {
    // Only 1 and -2 pass through unchanged; if the adapter answered -1, the caller would get 0, so
    // a failed id check is not mistaken for the -1 that reports a null output.
    int r = adapter.GPIOQueryId(id);
    if (r == 1 || r == -2) return r;
    return 0;
}

}  // namespace

// Makes two adapter calls: the first settles whether the id exists, the second reads its
// capabilities. The model check comes before the null check, so on an unsupported model even null
// outputs give -2 rather than -1.
int TeskCHwIoManager::GPIOQueryId(unsigned int id, unsigned int* inputCaps, unsigned int* outputCaps) {
    if (!isModelSupported()) return -2;
    if (anyNull(inputCaps, outputCaps)) return -1;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    // Read into locals first, so the caller's two outputs are written together on success and stay
    // untouched on every failure.
    unsigned int inputs = 0, outputs = 0;
    // Unlike the id check, this step has no -2 of its own: any result but 1 is reported as 0.
    if (mAdapter->GPIOGetGpioIdCaps(id, &inputs, &outputs) != 1) return 0;
    *inputCaps = inputs;
    *outputCaps = outputs;
    return 1;
}

// The caller picks the pins here, and the mask goes to the adapter as given. A -2 from this method
// can mean an unsupported model or an id the board lacks.
int TeskCHwIoManager::GPIOGetDirection(unsigned int id, unsigned int mask, unsigned int* directions) {
    if (!isModelSupported()) return -2;
    if (anyNull(directions)) return -1;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    return mAdapter->GPIOGetDirection(id, mask, directions);
}

int TeskCHwIoManager::GPIOGetDirection(unsigned int id, unsigned int* directions) {
    if (!isModelSupported()) return -2;
    if (anyNull(directions)) return -1;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    unsigned int mask = 0;
    // The mask is worked out from the id, the pin type and the extended io flag. The return value
    // is not looked at, so mask starts at 0 to have a defined value whatever the helper does.
    gpio_masks::derivedMask(gpio_masks::Use::Get, id, mAdapter->gpioPinTypeCopy(), mAdapter->extIoFlag(), &mask);
    return mAdapter->GPIOGetDirection(id, mask, directions);
}

int TeskCHwIoManager::GPIOSetDirection(unsigned int id, unsigned int mask, unsigned int directions) {
    if (!isModelSupported()) return -2;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    return mAdapter->GPIOSetDirection(id, mask, directions);
}

int TeskCHwIoManager::GPIOSetDirection(unsigned int id, unsigned int directions) {
    if (!isModelSupported()) return -2;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    unsigned int mask = 0;
    // A false result ends the call with -2 before any direction is set. The overloads that read,
    // and the one that sets levels, do not stop at this point.
    if (!gpio_masks::derivedMask(gpio_masks::Use::SetDirection, id, mAdapter->gpioPinTypeCopy(), mAdapter->extIoFlag(),
                                 &mask))
        return -2;
    return mAdapter->GPIOSetDirection(id, mask, directions);
}

int TeskCHwIoManager::GPIOGetLevel(unsigned int id, unsigned int mask, unsigned int* levels) {
    if (!isModelSupported()) return -2;
    if (anyNull(levels)) return -1;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    return mAdapter->GPIOGetLevel(id, mask, levels);
}

int TeskCHwIoManager::GPIOGetLevel(unsigned int id, unsigned int* levels) {
    if (!isModelSupported()) return -2;
    if (anyNull(levels)) return -1;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    unsigned int mask = 0;
    gpio_masks::derivedMask(gpio_masks::Use::Get, id, mAdapter->gpioPinTypeCopy(), mAdapter->extIoFlag(), &mask);
    return mAdapter->GPIOGetLevel(id, mask, levels);
}

int TeskCHwIoManager::GPIOSetLevel(unsigned int id, unsigned int mask, unsigned int levels) {
    if (!isModelSupported()) return -2;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    return mAdapter->GPIOSetLevel(id, mask, levels);
}

int TeskCHwIoManager::GPIOSetLevel(unsigned int id, unsigned int levels) {
    if (!isModelSupported()) return -2;
    if (int r = checkedId(*mAdapter, id); r != 1) return r;
    unsigned int mask = 0;
    // Uses its own Use value, so the mask for writing levels is derived separately from those for
    // reading and for setting directions.
    gpio_masks::derivedMask(gpio_masks::Use::SetLevel, id, mAdapter->gpioPinTypeCopy(), mAdapter->extIoFlag(), &mask);
    return mAdapter->GPIOSetLevel(id, mask, levels);
}

int TeskCHwIoManager::GPIOExportSysNode() {
    if (!isModelSupported()) return -2;
    return mAdapter->GPIOExportSysNode();
}

// Works on the whole configuration and takes no id, so checkedId plays no part. One null among the
// four outputs refuses the call before the adapter is asked.
int TeskCHwIoManager::GetGpioConfigData(int* switchOn, int* directions, int* levels, int* storeDisable) {
    if (!isModelSupported()) return -2;
    if (anyNull(switchOn, directions, levels, storeDisable)) return -1;
    return mAdapter->GPIOGetConfigData(switchOn, directions, levels, storeDisable);
}

int TeskCHwIoManager::SetGpioConfigData(int switchOn, int directions, int levels) {
    if (!isModelSupported()) return -2;
    return mAdapter->GPIOSetConfigData(switchOn, directions, levels);
}

// The values are passed on unchecked, and the adapter's result comes back as it is.
int TeskCHwIoManager::SetGpioNvramData(int directions, int levels) {
    if (!isModelSupported()) return -2;
    return mAdapter->GPIOSetNvramData(directions, levels);
}
