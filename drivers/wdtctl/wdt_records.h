// The driver's request codes and packed request records.
#pragma once

#include <linux/ioctl.h>

#include <cstddef>
#include <cstdint>

namespace wdtctl {

// Read-write requests of type 'L' whose size field is 8 for every request,
// whatever the record's real length: the driver expects exactly these codes.
constexpr unsigned long wdtRequest(unsigned nr) { return _IOC(_IOC_READ | _IOC_WRITE, 'L', nr, 8); }

enum : unsigned long {
    kReloadAndStart = wdtRequest(1),
    kStatus = wdtRequest(2),
    kStop = wdtRequest(3),
    kAcquire = wdtRequest(4),
    kRelease = wdtRequest(5),
    kStartOnNextBoot = wdtRequest(6),
};
static_assert(kReloadAndStart == 0xC0084C01UL && kStartOnNextBoot == 0xC0084C06UL);

#pragma pack(push, 1)
struct WdtKeyRecord {
    uint64_t key;
    uint32_t error;
};
struct WdtTimeoutRecord {
    uint64_t key;
    uint32_t timeout;
    uint32_t error;
};
struct WdtStatusRecord {
    uint8_t timerStatus;
    uint8_t timerState;
    uint16_t countdownPeriod;
    uint64_t key;
    uint32_t error;
};
#pragma pack(pop)

static_assert(sizeof(WdtKeyRecord) == 12 && offsetof(WdtKeyRecord, error) == 8);
static_assert(sizeof(WdtTimeoutRecord) == 16 && offsetof(WdtTimeoutRecord, timeout) == 8 &&
              offsetof(WdtTimeoutRecord, error) == 12);
static_assert(sizeof(WdtStatusRecord) == 16 && offsetof(WdtStatusRecord, countdownPeriod) == 2 &&
              offsetof(WdtStatusRecord, key) == 4 && offsetof(WdtStatusRecord, error) == 12);

}  // namespace wdtctl
