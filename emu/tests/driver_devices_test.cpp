/*
 * Drives the two emulated driver nodes, WMI and watchdog, with the host open and ioctl calls a
 * program would use, on a board of the drivers profile. Both nodes answer in the buffer that
 * carried the request, so a test packs its arguments, sends them and reads the result from the
 * same bytes. WMI requests each use a descriptor of their own, so what one sets and a later one
 * reads has to be kept by the board. The tests also go behind the nodes to change state, inject
 * faults and read the logged requests.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iterator>
#include <numeric>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "emu/wdt_device.h"
#include "emu/wmi_device.h"
#include "platform/files.h"
#include "platform/host.h"

namespace {

using emu::wmi::Block;

class DriverDevices : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "drivers"; }

    // One WMI request on a fresh descriptor: the ioctl result (errno in err).
    int wmi(unsigned long code, Block& block, int* err = nullptr) {
        platform::UniqueFd dev(platform::host().open(emu::wmi::kDevicePath, O_RDWR));
        EXPECT_TRUE(dev.valid());
        int rc = platform::host().ioctl(dev.get(), code, block.data());
        // Copied before dev is closed on return, since closing may change errno; the value means
        // something only when rc is -1.
        if (err) *err = errno;
        return rc;
    }
    // Sends args at the start of a zeroed block and returns the block as the driver left it. The
    // ioctl has to succeed even when the method refuses, as a refusal shows in byte 0 of the
    // answer. args must fit in a Block, because std::copy does not check.
    Block ask(unsigned nr, std::initializer_list<uint8_t> args) {
        Block b{};
        std::copy(args.begin(), args.end(), b.begin());
        EXPECT_EQ(wmi(emu::wmi::requestCode(nr), b), 0) << std::hex << nr;
        return b;
    }
};

TEST_F(DriverDevices, NodesComeFromTheProfileAndOpenFaultsAreInjectable) {
    for (const char* node : {emu::wmi::kDevicePath, emu::wdt::kDevicePath}) {
        platform::UniqueFd dev(platform::host().open(node, O_RDWR));
        EXPECT_TRUE(dev.valid()) << node;
    }
    emu::wdt::injectOpenErrno(board(), EBUSY);
    EXPECT_LT(platform::host().open(emu::wdt::kDevicePath, O_RDWR), 0);
    EXPECT_EQ(errno, EBUSY);
    // Without the node the open fails with ENOENT by itself; no fault is injected for this one.
    board().remove(emu::wmi::kDevicePath);
    EXPECT_LT(platform::host().open(emu::wmi::kDevicePath, O_RDWR), 0);
    EXPECT_EQ(errno, ENOENT);
}

TEST_F(DriverDevices, OnlyTheExactRequestCodesAreServed) {
    // Served WMI codes look like 0xC00857nn: read and write, size 8, type 'W', number nn. Each
    // code below is wrong in one field: the size 256, the number 0x99, the direction read only,
    // the type 'L'.
    Block block{};
    block.fill(0x5A);
    int err = 0;
    // The real block size in the size field is not what the driver expects.
    for (unsigned long code : {static_cast<unsigned long>(_IOC(_IOC_READ | _IOC_WRITE, 'W', 0x04, 256)), 0xC0085799UL,
                               0x80085704UL, 0xC0084C04UL}) {
        EXPECT_EQ(wmi(code, block, &err), -1) << std::hex << code;
        EXPECT_EQ(err, ENOTTY);
    }
    EXPECT_EQ(block[0], 0x5A);

    platform::UniqueFd wdt(platform::host().open(emu::wdt::kDevicePath, O_RDWR));
    uint8_t record[16] = {};
    // Size 16 and then number 7 are refused, while kAcquire works on the same descriptor and
    // record, so the refusals come from the codes alone.
    EXPECT_EQ(platform::host().ioctl(wdt.get(), _IOC(_IOC_READ | _IOC_WRITE, 'L', 2, 16), record), -1);
    EXPECT_EQ(errno, ENOTTY);
    EXPECT_EQ(platform::host().ioctl(wdt.get(), 0xC0084C07, record), -1);
    EXPECT_EQ(platform::host().ioctl(wdt.get(), emu::wdt::requestCode(emu::wdt::kAcquire), record), 0);
}

TEST_F(DriverDevices, RtcWakeBytesAreWrittenAndReadBack) {
    // Weekly on Friday at 18:30:05.
    ask(emu::wmi::kRtcWakeWrite, {1, 1, 1, 0x20, 0x05, 0x30, 0x18, 0x00});
    // The time is in BCD with the seconds first: 0x05, 0x30, 0x18 stands for 18:30:05.
    EXPECT_EQ(emu::wmi::rtcWakeBytes(board()), (std::array<uint8_t, 8>{1, 1, 1, 0x20, 0x05, 0x30, 0x18, 0x00}));
    auto calls = emu::wmi::requests(board());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 0xC0085768u);

    // Byte 0 of an answer is the status, so the 1 that was written there comes back as 0; the
    // other seven bytes come back as written.
    Block read = ask(emu::wmi::kRtcWakeRead, {1});
    EXPECT_EQ(std::vector<uint8_t>(read.begin(), read.begin() + 8),
              (std::vector<uint8_t>{0, 1, 1, 0x20, 0x05, 0x30, 0x18, 0x00}));
    EXPECT_TRUE(std::all_of(read.begin() + 8, read.end(), [](uint8_t b) { return b == 0; }));

    emu::wmi::setRtcWakeBytes(board(), {1, 1, 1, 0x0A, 0, 0, 0x07, 0});
    EXPECT_EQ(ask(emu::wmi::kRtcWakeRead, {1})[3], 0x0A);
    emu::wmi::injectStatus(board(), emu::wmi::kRtcWakeRead, 5);
    EXPECT_EQ(ask(emu::wmi::kRtcWakeRead, {1})[0], 5);
    // A refused write keeps the old setting.
    emu::wmi::injectStatus(board(), emu::wmi::kRtcWakeWrite, 1);
    ask(emu::wmi::kRtcWakeWrite, {1, 0});
    // The refused write carried 0 in byte 1, so the 1 found here is still the one from
    // setRtcWakeBytes.
    EXPECT_EQ(emu::wmi::rtcWakeBytes(board())[1], 1);
}

TEST_F(DriverDevices, WmiMethodsChangeTheSharedState) {
    EXPECT_EQ(ask(emu::wmi::kSwitchDisplay, {2})[0], 0);
    EXPECT_EQ(emu::wmi::state(board()).shownPort, 2);
    // Port 3 is refused with status 1, and the port shown stays the 2 of the accepted request.
    EXPECT_EQ(ask(emu::wmi::kSwitchDisplay, {3})[0], 1);
    EXPECT_EQ(emu::wmi::state(board()).shownPort, 2);

    // kPortProperty depends on the mode set before it: after {1, 0, 0} it answers 226 in byte 0,
    // after {1, 1, 0} it gives status 0 and the property.
    ask(emu::wmi::kQeldControlMode, {1, 0, 0});
    EXPECT_EQ(ask(emu::wmi::kPortProperty, {})[0], 226);
    ask(emu::wmi::kQeldControlMode, {1, 1, 0});
    Block property = ask(emu::wmi::kPortProperty, {});
    EXPECT_EQ(std::vector<uint8_t>(property.begin(), property.begin() + 4), (std::vector<uint8_t>{0, 2, 3, 3}));

    ask(emu::wmi::kSetEmulationSw, {1, 3, 2});
    // The 3 just set is visible through two different requests, in byte 1 of this one and in byte
    // 2 of the next.
    EXPECT_EQ(ask(emu::wmi::kEmulationMode, {1})[1], 3);
    EXPECT_EQ(ask(emu::wmi::kGetEmulationSw, {1})[2], 3);

    ask(emu::wmi::kSetPower, {2, 0});
    EXPECT_EQ(ask(emu::wmi::kGetPower, {2})[1], 0);
    // Only port 2 was switched off, so port 1 still reports 1: power is kept per port.
    EXPECT_EQ(ask(emu::wmi::kGetPower, {1})[1], 1);

    // The array counts from 0 and the requests from 1, so ports[0] is the port asked for as 1.
    // Losing hpdIn takes 0x10 out of its answer, leaving 0x01 against 0x11 for port 2.
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.ports[0].hpdIn = false; });
    EXPECT_EQ(ask(emu::wmi::kHotPlug, {1})[1], 0x01);
    EXPECT_EQ(ask(emu::wmi::kHotPlug, {2})[1], 0x11);

    // An injected status changes nothing.
    emu::wmi::injectStatus(board(), emu::wmi::kSwitchDisplay, 9);
    EXPECT_EQ(ask(emu::wmi::kSwitchDisplay, {1})[0], 9);
    EXPECT_EQ(emu::wmi::state(board()).shownPort, 2);
    EXPECT_FALSE(board().events().empty());
}

TEST_F(DriverDevices, LoggedRequestsCarryTheBoardClock) {
    board().setFixedClock(5'000'000'000LL);
    ask(emu::wmi::kSwitchDisplay, {2});
    // A fixed clock moves only when advanced, so the stamps can be compared exactly: 5 s, then 5 +
    // 1.5 = 6.5 s.
    board().advanceClock(1'500'000'000LL);
    ask(emu::wmi::kSwitchDisplay, {1});
    auto calls = emu::wmi::requests(board());
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].timeNs, 5'000'000'000LL);
    EXPECT_EQ(calls[1].timeNs, 6'500'000'000LL);
    // The log keeps the block as it was sent: byte 0 is the port asked for, not the status that
    // the answer puts there.
    EXPECT_EQ(calls[1].block[0], 1);

    // A moving clock: the time a program on the board reads.
    board().setClockOffsetNs(3'600'000'000'000LL);
    emu::wmi::clearRequests(board());
    // The exact time is unknown now, so the stamp is bracketed by two readings. They include the
    // offset of one hour, so a stamp taken without it would fall before the first.
    timespec before = platform::host().now(CLOCK_MONOTONIC);
    ask(emu::wmi::kHotPlug, {1});
    timespec after = platform::host().now(CLOCK_MONOTONIC);
    auto ns = [](timespec t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
    calls = emu::wmi::requests(board());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_GE(calls[0].timeNs, ns(before));
    EXPECT_LE(calls[0].timeNs, ns(after));
}

TEST_F(DriverDevices, EachPortAnswersWithItsOwnValidEdid) {
    Block one = ask(emu::wmi::kEdid, {1});
    Block two = ask(emu::wmi::kEdid, {2});
    EXPECT_NE(one, two);
    for (const Block& e : {one, two}) {
        EXPECT_EQ(std::vector<uint8_t>(e.begin(), e.begin() + 8),
                  (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00}));
        // The 128 bytes of an EDID base block, its checksum byte included, add up to a multiple of
        // 256. Starting from 0u keeps the sum in an unsigned int, so it is not cut to 8 bits on
        // the way.
        EXPECT_EQ(std::accumulate(e.begin(), e.begin() + 128, 0u) % 256, 0u);
    }
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.ports[1].hpdOut = false; });
    Block none = ask(emu::wmi::kEdid, {2});
    // An EDID begins with 0x00, so a 2 in this place can only be a status.
    EXPECT_EQ(none[0], 2);
    EXPECT_TRUE(std::all_of(none.begin() + 1, none.end(), [](uint8_t b) { return b == 0; }));
}

TEST_F(DriverDevices, WatchdogKeysDifferPerAcquire) {
    platform::UniqueFd wdt(platform::host().open(emu::wdt::kDevicePath, O_RDWR));
    auto request = [&](unsigned nr, uint64_t key) {
        // The record is an 8-byte key followed by a 4-byte error. memcpy is used because a byte
        // array need not be aligned for either.
        uint8_t rec[12] = {};
        std::memcpy(rec, &key, sizeof key);
        EXPECT_EQ(platform::host().ioctl(wdt.get(), emu::wdt::requestCode(nr), rec), 0);
        uint64_t out;
        uint32_t error;
        std::memcpy(&out, rec, sizeof out);
        std::memcpy(&error, rec + 8, sizeof error);
        return std::pair{out, error};
    };
    auto [first, e1] = request(emu::wdt::kAcquire, 0);
    EXPECT_EQ(e1, 0u);
    EXPECT_EQ(request(emu::wdt::kRelease, first).second, 0u);
    auto [second, e2] = request(emu::wdt::kAcquire, 0);
    EXPECT_EQ(e2, 0u);
    EXPECT_NE(first, second);
    // The first key was good until its release. An owner that has let go cannot release the
    // watchdog from under the next one.
    EXPECT_EQ(request(emu::wdt::kRelease, first).second, emu::wdt::kInvalidKey);
}

}  // namespace

namespace {

TEST_F(DriverDevices, AnAcceptedReloadIsRecordedAsAKeepAlive) {
    platform::UniqueFd wdt(platform::host().open(emu::wdt::kDevicePath, O_RDWR));
    // Returns the key field after the call, which the test needs only from kAcquire. Refusals are
    // not checked here, as the ioctl returns 0 for them too; the events tell which reloads were
    // accepted.
    auto request = [&](unsigned nr, uint64_t key, uint32_t timeout) {
        uint8_t rec[16] = {};
        std::memcpy(rec, &key, sizeof key);
        std::memcpy(rec + 8, &timeout, sizeof timeout);
        EXPECT_EQ(platform::host().ioctl(wdt.get(), emu::wdt::requestCode(nr), rec), 0);
        std::memcpy(&key, rec, sizeof key);
        return key;
    };
    auto keepAlives = [&] {
        auto events = board().events();
        std::vector<std::string> out;
        std::copy_if(events.begin(), events.end(), std::back_inserter(out),
                     [](const std::string& e) { return e.find("keepalive") != std::string::npos; });
        return out;
    };
    uint64_t key = request(emu::wdt::kAcquire, 0, 0);
    request(emu::wdt::kReloadAndStart, key, 30);
    request(emu::wdt::kReloadAndStart, key, 0);       // refused: invalid timeout
    request(emu::wdt::kReloadAndStart, key + 1, 40);  // refused: wrong key
    emu::wdt::injectError(board(), emu::wdt::kReloadAndStart, emu::wdt::kHardwareLocked);
    // Key and timeout are both good here, so only the injected error keeps the 50 out of the list.
    request(emu::wdt::kReloadAndStart, key, 50);
    emu::wdt::clearFaults(board());
    // The 60 must not show up either: arming the next boot is not a reload.
    request(emu::wdt::kStartOnNextBoot, key, 60);
    // That this one is recorded also shows that clearFaults lifted the injected error.
    request(emu::wdt::kReloadAndStart, key, 65535);
    EXPECT_EQ(keepAlives(),
              (std::vector<std::string>{"tavriwdt keepalive timeout=30", "tavriwdt keepalive timeout=65535"}));
}

}  // namespace
