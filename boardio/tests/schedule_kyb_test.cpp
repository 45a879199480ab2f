// The Kyb-EC's power-on wake on the emulated WMI driver device.
#include <gtest/gtest.h>

#include <cerrno>

#include "boardio/boardio.h"
#include "helper_process.h"
#include "emu/wmi_device.h"
#include "schedule/kyb_power_schedule.h"
#include "schedule/kyb_rtc_wake.h"
#include "schedule_fixture.h"

namespace {

using namespace powerscheduletask;
using scheduletest::ScheduleTest;
namespace wmi = emu::wmi;

// Stands for "no time" in the full-week calls, which take an hour and minute for each day from
// Monday on. A day passed as X, X gets no OnCalendar line.
constexpr int X = -1;
constexpr unsigned long kWrite = 0xC0085768;
constexpr unsigned long kRead = 0xC0085767;

using Bytes = std::vector<int>;

// Puts the emulated WMI device on the board, so a power-on schedule ends in device requests that a
// test can take and compare byte by byte.
class KybSchedule : public ScheduleTest {
protected:
    void SetUp() override {
        ScheduleTest::SetUp();
        wmi::addDevice(board());
    }
    // The requests since the last look: code and the first eight bytes; the
    // other 248 bytes must be zero.
    std::vector<std::pair<unsigned long, Bytes>> takeRequests() const {
        std::vector<std::pair<unsigned long, Bytes>> out;
        for (const auto& call : wmi::requests(board())) {
            Bytes head(call.block.begin(), call.block.begin() + 8);
            // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
            // this method must return its list.
            for (size_t i = 8; i < call.block.size(); ++i) EXPECT_EQ(call.block[i], 0) << "byte " << i;
            out.emplace_back(call.code, head);
        }
        // Forgetting what was read is what lets a test check one step at a time; without it the
        // next look would list these requests again.
        wmi::clearRequests(board());
        return out;
    }
    // Fixes the type to 1, power-on, and passes the result code on: 1 is done, 0 a failure, -1 a
    // refused value, -2 no power-on support and -4 a lock by the full week.
    int set(int freq, int date, int dow, int hour, int minute, int second) const {
        return PowerScheduleSetFromKybEc(1, freq, date, dow, hour, minute, second, false);
    }
    std::array<int, 6> get(int* result) const {
        std::array<int, 6> v;
        v.fill(9);  // what the caller held is not what comes back
        *result = PowerScheduleGetFromKybEc(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
        return v;
    }
};

using Requests = std::vector<std::pair<unsigned long, Bytes>>;

// Byte 1 is the on switch, byte 2 the mode, byte 3 a weekday bit, then second, minute, hour and
// date. The mode is not the frequency: 3 becomes 1, 4 becomes 2, 1 becomes 3 and 2 becomes 0.
TEST_F(KybSchedule, TheWriteRequestCarriesTheSettingInBcd) {
    struct Case {
        int freq, date, dow, hour, minute, second;
        Bytes bytes;
    };
    // In the first row weekday 5 gives 1 << 5 = 0x20, and 18:30:05 gives 0x05, 0x30, 0x18, decimal
    // digits kept as hex digits. The last row is off, so its date and time are dropped and the
    // bytes after the first stay zero.
    const Case cases[] = {
        {3, 0, 5, 18, 30, 5, {1, 1, 1, 0x20, 0x05, 0x30, 0x18, 0x00}},  // weekly, Friday
        {4, 15, 2, 3, 0, 0, {1, 1, 2, 0x04, 0x00, 0x00, 0x03, 0x15}},   // monthly
        {1, 31, 0, 23, 59, 59, {1, 1, 3, 0x01, 0x59, 0x59, 0x23, 0x31}},
        {2, 0, 9, 7, 45, 0, {1, 1, 0, 0x00, 0x00, 0x45, 0x07, 0x00}},  // no such day: no bit
        {0, 15, 2, 3, 4, 5, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(set(c.freq, c.date, c.dow, c.hour, c.minute, c.second), 1);
        EXPECT_EQ(takeRequests(), (Requests{{kWrite, c.bytes}})) << c.freq;
    }
}

// Decoding returns just the fields the frequency uses. The first row holds 0x0A, bits 1 and 3, and
// gives weekday 1; its date byte 0x15 comes back as 0 because a weekly wake has no date.
TEST_F(KybSchedule, TheReadRequestIsDecoded) {
    struct Case {
        std::array<uint8_t, 8> wake;
        std::array<int, 6> back;
    };
    const Case cases[] = {
        {{0, 1, 1, 0x0A, 0x05, 0x30, 0x18, 0x15}, {3, 0, 1, 18, 30, 5}},  // lowest day bit
        {{0, 1, 2, 0x04, 0x00, 0x00, 0x03, 0x15}, {4, 15, 0, 3, 0, 0}},
        {{0, 1, 3, 0x01, 0x59, 0x59, 0x23, 0x31}, {1, 0, 0, 23, 59, 59}},
        {{0, 1, 0, 0x00, 0x00, 0x45, 0x07, 0x00}, {2, 0, 0, 7, 45, 0}},
        {{0, 0, 2, 0x04, 0x11, 0x11, 0x11, 0x15}, {0, 0, 0, 0, 0, 0}},  // off: nothing else
    };
    for (const auto& c : cases) {
        wmi::setRtcWakeBytes(board(), c.wake);
        // Drops whatever was recorded up to here, so the check below sees the one read that get()
        // makes.
        takeRequests();
        int result = 0;
        EXPECT_EQ(get(&result), c.back);
        EXPECT_EQ(result, 1);
        EXPECT_EQ(takeRequests(), (Requests{{kRead, {1, 0, 0, 0, 0, 0, 0, 0}}}));
    }
}

// Three kinds of failure are told apart by their log lines: a status in the device's answer, an
// ioctl that fails, and a node that does not open. The caller gets 0 for each.
TEST_F(KybSchedule, DeviceFailures) {
    int result = 0;
    wmi::injectStatus(board(), wmi::kRtcWakeRead, 5);
    std::array<int, 6> v{};
    v.fill(9);
    EXPECT_EQ(PowerScheduleGetFromKybEc(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 0);
    // A failed read leaves the caller's value alone, unlike a successful one, which overwrites the
    // 9 even when the wake is off.
    EXPECT_EQ(v[0], 9);
    EXPECT_TRUE(logHas("[IO/KybSchedule] : GetBIOSRTCS5Wake error code = 5"));
    wmi::clearFaults(board());

    wmi::injectErrno(board(), wmi::kRtcWakeWrite, EIO);
    EXPECT_EQ(set(2, 0, 0, 1, 0, 0), 0);
    EXPECT_TRUE(logHas("[IO/KybSchedule] : Ioctl Failed: RW_VALUE_112"));
    wmi::injectErrno(board(), wmi::kRtcWakeRead, EIO);
    get(&result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(logHas("[IO/KybSchedule] : Ioctl Failed: RW_VALUE_111"));
    wmi::clearFaults(board());

    // Power-on offered, but the node cannot be opened.
    board().remove("/dev/wmi_hdmi_device");
    // The result is 0 and not -2: losing the node does not by itself withdraw the power-on support
    // found earlier.
    EXPECT_EQ(set(2, 0, 0, 1, 0, 0), 0);
    EXPECT_TRUE(logHas("[IO/KybSchedule] : Open file failed"));
}

TEST_F(KybSchedule, RefusalsSendNothing) {
    EXPECT_EQ(set(5, 0, 0, 1, 0, 0), -1);
    // Weekly accepts 0 to 6. The weekday matters for that frequency: the daily row with weekday 9
    // in the BCD test is accepted and merely sets no bit.
    for (int dow : {7, -1, 40}) EXPECT_EQ(set(3, 0, dow, 1, 0, 0), -1) << dow;
    struct Time {
        int hour, minute, second;
    };
    // The first three times are one past the end of the hour, minute and second ranges; 23:59:59
    // below is the last time that passes.
    for (const Time& t : {Time{24, 0, 0}, Time{1, 60, 0}, Time{1, 0, 60}, Time{-1, 0, 0}, Time{99, 99, 99}})
        EXPECT_EQ(set(2, 0, 0, t.hour, t.minute, t.second), -1) << t.hour << ":" << t.minute << ":" << t.second;
    EXPECT_EQ(takeRequests(), Requests{});
    EXPECT_EQ(set(2, 0, 0, 23, 59, 59), 1);
    // Without power-on support the device is not tried.
    board().remove("/dev/wmi_hdmi_device");
    emu::fwsetup::injectFailure(board(), emu::fwsetup::Failure::NoMarker);
    unlockFirmware();
    // Earlier lines must go, or the missing "Open file failed" would say nothing about the set
    // that follows.
    clearLog();
    EXPECT_EQ(set(2, 0, 0, 1, 0, 0), -2);
    EXPECT_FALSE(logHas("Open file failed"));
}

TEST_F(KybSchedule, TheBootUpWeekSetsTheNextDayOnTheDevice) {
    At(2026, 3, 15, 12, 0, 0);  // a Sunday
    ASSERT_EQ(PowerScheduleSetFullWeekFromKybEc(1, true, 7, 30, X, X, X, X, X, X, X, X, X, X, X, X, false), 1);
    // The first write switches the wake off, the second sets it weekly for Monday: 1 << 1 = 0x02,
    // at 0x07 hours and 0x30 minutes.
    EXPECT_EQ(takeRequests(),
              (Requests{{kWrite, {1, 0, 0, 0, 0, 0, 0, 0}}, {kWrite, {1, 1, 1, 0x02, 0x00, 0x30, 0x07, 0x00}}}));
    // The 1970 line lies in the past and so does not fire; it stands ahead of the lines for the
    // active days.
    EXPECT_EQ(calendarLines("brivanta-bootupfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Mon *-*-* 7:30:0"}));
    EXPECT_TRUE(logHas("[IO/KybSchedule] : SetDevicePowerOnFullWeek()"));
    EXPECT_TRUE(logHas("[IO/KybSchedule] : CalcNextBootUp Get WmiDow:1, WmiHour:7, WmiMinute:30"));
    EXPECT_EQ(set(2, 0, 0, 1, 0, 0), -4);

    // After Monday's boot the wake moves on to next Monday.
    At(2026, 3, 16, 7, 31, 0);
    ASSERT_EQ(UpdateDeviceBootUpFullWeekToWmiFromKybEc(), 1);
    // At 7:31 Monday's 7:30 has passed by a minute. As Monday is the sole active day, next week's
    // wake has the same bytes, this time without an off write before it.
    EXPECT_EQ(takeRequests(), (Requests{{kWrite, {1, 1, 1, 0x02, 0x00, 0x30, 0x07, 0x00}}}));

    bool on = false;
    std::array<int, 14> w{};
    ASSERT_EQ(PowerScheduleGetFullWeekFromKybEc(1, &on, &w[0], &w[1], &w[2], &w[3], &w[4], &w[5], &w[6], &w[7], &w[8],
                                                &w[9], &w[10], &w[11], &w[12], &w[13]),
              1);
    EXPECT_TRUE(on);
    EXPECT_EQ(w[0] * 100 + w[1], 730);
}

TEST_F(KybSchedule, TheOtherTypesUseTheTimerUnits) {
    ASSERT_EQ(PowerScheduleSetFromKybEc(2, 2, 0, 0, 22, 0, 0, false), 1);
    EXPECT_EQ(calendarLines("brivanta-shutdown.timer"), std::vector<std::string>{"OnCalendar=*-*-* 22:0:0"});
    ASSERT_EQ(PowerScheduleSetFullWeekFromKybEc(4, true, X, X, 1, 2, X, X, X, X, X, X, X, X, X, X, false), 1);
    EXPECT_EQ(calendarLines("brivanta-restartfullweek.timer"),
              (std::vector<std::string>{"OnCalendar=1970-01-01 0:0:0", "OnCalendar=Tue *-*-* 1:2:0"}));
    // Types 2 and 4 live in systemd timers, so the WMI device must see no request from them.
    EXPECT_EQ(takeRequests(), Requests{});
}

TEST_F(KybSchedule, TheKybBackEndAnswersThroughTheExports) {
    // Selects the back end behind the general exports; the calls below carry no Kyb name, yet
    // reach the device.
    ASSERT_EQ(InitTeskIoLib_KYB_EC(), 1);
    ASSERT_EQ(SetDevicePowerSchedule(1, 3, 0, 5, 18, 30, 5, false), 1);
    EXPECT_EQ(takeRequests(), (Requests{{kWrite, {1, 1, 1, 0x20, 0x05, 0x30, 0x18, 0x00}}}));
    int v[6] = {};
    ASSERT_EQ(GetDevicePowerSchedule(1, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]), 1);
    EXPECT_EQ(std::vector<int>(v, v + 6), (std::vector<int>{3, 0, 5, 18, 30, 5}));
    ASSERT_EQ(UpdateDeviceBootUpFullWeek(), 1);  // the week is off: nothing to do
    // The one request is the read made by GetDevicePowerSchedule, which shows that the update sent
    // nothing.
    EXPECT_EQ(takeRequests(), (Requests{{kRead, {1, 0, 0, 0, 0, 0, 0, 0}}}));
}

// A process whose first use is the Kyb-EC wake makes its one firmware-setup
// unlock call before the slot takes the board lock, never inside its hold.
TEST_F(KybSchedule, AProcesssFirstWakeUnlocksTheFirmwareSetupOutsideTheLock) {
    // With the record emptied first, a tool call found afterwards comes from the helper process
    // and not from the set-up.
    board().clearToolCalls();
    EXPECT_EQ(boardio::testing::runHelper({"kyb-wake"}), 11);
    EXPECT_FALSE(board().toolCalls().empty()) << "no unlock call was made";
    EXPECT_FALSE(logHas("WMI method run inside a held board lock"));
}

}  // namespace
