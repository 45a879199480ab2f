/*
 * Translates a power-on schedule to and from the device's wake block and carries that block
 * through one ioctl. Setting means encoding an entry and sending it with RW_VALUE_112; reading
 * means sending RW_VALUE_111 and decoding the block that comes back. Decoding ignores byte 0, so
 * the caller tests it first.
 */
#include "schedule/kyb_rtc_wake.h"

#include <fcntl.h>

#include "platform/files.h"
#include "platform/host.h"
#include "schedule/schedule_log.h"

namespace powerscheduletask::kyb {
namespace {

// Schedule code of the device by freq 1..4, and back.
constexpr uint8_t kCodeOfFreq[5] = {0, 3, 0, 1, 2};
constexpr int kFreqOfCode[4] = {kFreqDaily, kFreqWeekly, kFreqMonthly, kFreqSingle};

}  // namespace

// Holds two decimal digits, so value must be 0 to 99: 59 gives 5 << 4 | 9, that is 0x59.
uint8_t ToBcd(int value) { return static_cast<uint8_t>(((value / 10) << 4) | (value % 10)); }

int FromBcd(uint8_t bcd) { return (bcd >> 4) * 10 + (bcd & 0x0f); }

WakeBlock EncodeWake(int freq, int date, int dow, int hour, int minute, int second) {
    WakeBlock b{};
    b[0] = 1;
    if (freq == kFreqDisabled) return b;
    b[1] = 1;
    b[2] = kCodeOfFreq[freq];
    // The day bit is sent in every mode; a day that is none sets no bit.
    b[3] = dow >= 0 && dow <= 6 ? static_cast<uint8_t>(1u << dow) : 0;
    b[4] = ToBcd(second);
    b[5] = ToBcd(minute);
    b[6] = ToBcd(hour);
    b[7] = ToBcd(date);
    return b;
}

int DecodeWake(const WakeBlock& b, PWSCHEDULE_DATA* entry) {
    if (b[1] == 0) {
        entry->freq = kFreqDisabled;
        return 1;
    }
    // A code above 3 would index past the table; freq then keeps what the caller put in entry, and
    // the branches below follow it.
    if (b[2] < 4) entry->freq = kFreqOfCode[b[2]];
    if (entry->freq == kFreqWeekly) {
        // The entry holds one day, so the lowest set bit wins: 0x0A (Monday and Wednesday) gives
        // dow 1.
        for (int d = 0; d < 7; ++d) {
            if (b[3] & (1u << d)) {
                entry->dow = d;
                break;
            }
        }
    } else if (entry->freq == kFreqMonthly) {
        entry->date = FromBcd(b[7]);
    }
    entry->second = FromBcd(b[4]);
    entry->minute = FromBcd(b[5]);
    entry->hour = FromBcd(b[6]);
    return 1;
}

int WakeRequest(unsigned long request, WakeBlock& block) {
    platform::UniqueFd fd(platform::open(kWmiDevice, O_RDWR | O_CLOEXEC));
    if (!fd.valid()) {
        Log_Info(kKybLogTag, "Open file failed");
        return 0;
    }
    if (platform::ioctl(fd.get(), request, block.data()) < 0) {
        Log_Info(kKybLogTag, request == RW_VALUE_112 ? "Ioctl Failed: RW_VALUE_112" : "Ioctl Failed: RW_VALUE_111");
        return 0;
    }
    return 1;
}

}  // namespace powerscheduletask::kyb
