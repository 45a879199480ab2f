/*
 * Drives every HDMI library method against an emulated device and checks its ioctl code, sent
 * bytes, return value, output block and exact standard error text. The methods sit in one table
 * keyed by request number, and most tests go through the fixture's run, which looks the method up,
 * captures what it prints and leaves the answer in the shared output block. Requests, injected
 * faults and port state live on the emulated board, so loops clear whichever of these an earlier
 * round could have left before they set up the next one. The device is opened before each test and
 * closed after it; tests about a closed or missing device close it themselves first.
 */
#include <fcntl.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "driver_test_support.h"
#include "emu/wmi_device.h"
#include "kyb_wmi_hdmi_lib.h"

namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

using Call = std::function<int(const g_wmi_args_t*, wmi_output_t*)>;

// One row of the method table: it lets a test loop over functions whose real signatures differ.
struct Method {
    // Appears only in failure messages, so it can be reworded without affecting a check.
    const char* name;
    // The low byte of the ioctl code the method sends, and also the key by which faults are
    // injected: 0xF9 goes out as 0xC00857F9.
    unsigned nr;
    // Brings every method to the same two-pointer form; the 501h and LED update entries need a
    // small lambda for that.
    Call call;
};

// Every method function, with the request number it must use.
const std::vector<Method>& methods() {
    // Built once and kept for the whole run, so the references that method() hands out stay valid.
    static const std::vector<Method> all = {
        {"201h address", 0x01, get_physical_and_logical_address_on_hdmi_port},
        {"202h EDID", 0x02, get_EDID_info_on_hdmi_port},
        {"203h hot-plug", 0x03, get_hpd_in_out_pin_state_on_hdmi_port},
        {"204h port property", 0x04, get_system_hdmi_port_property},
        {"205h set power", 0x05, set_display_device_power_state},
        {"206h get power", 0x06, get_display_device_power_state},
        {"207h switch", 0x07, switch_hdmi_display_to},
        {"208h volume", 0x08, set_display_device_audio_volume_state},
        {"209h CEC", 0x09, set_cec_message_passing_through_buffer},
        {"601h report", 0x10, get_platform_capability_report},
        {"501h emulation", 0x11, [](const g_wmi_args_t*, wmi_output_t* o) { return get_display_emulation_mode(o); }},
        {"505h swctrl", 0xF9, get_display_emulation_for_swctrl},
        {"506h swctrl", 0xFA, set_display_emulation_for_swctrl},
        {"604h qeld", 0x5C, set_qeld_sw_control_mode},
        {"101 LED query", 0x65, query_ledgroup_attribute},
        {"102 LED update", 0x66,
         [](const g_wmi_args_t* a, wmi_output_t* o) {
             // The null pointer is passed on rather than copied from, so the library's own null
             // check is what the test meets.
             if (!a) return update_ledgroup_attribute(nullptr, o);
             // The LED function takes a 256-byte block instead of the argument struct, so the
             // argument bytes are placed at its start and the rest stays zero.
             unsigned char led[256] = {};
             std::memcpy(led, a->arg, sizeof a->arg);
             return update_ledgroup_attribute(led, o);
         }},
    };
    return all;
}

// Finds a table row by request number with a linear search. An unknown number throws, so a
// mistyped case fails its test instead of calling some other method.
const Method& method(unsigned nr) {
    for (const auto& m : methods())
        if (m.nr == nr) return m;
    throw std::runtime_error("no such method");
}

// Fixture that holds the library's device open on an emulated board for the length of a test. The
// library keeps its descriptor in a process-wide variable, which is why opening and closing must
// be paired here and not left to each test.
class HdmiLibrary : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "drivers"; }
    void SetUp() override {
        // The board has to be in place before the library opens its device, and the teardown
        // undoes the two in the opposite order.
        BoardTest::SetUp();
        // The library reports each open on standard error; capturing it here keeps that line out
        // of the text a test compares.
        CaptureStderr();
        int opened = open_wmi_device();
        GetCapturedStderr();
        // A fatal check: the test body is skipped when the device did not open, since its results
        // would mean nothing.
        ASSERT_GE(opened, 0);
    }
    void TearDown() override {
        // Also runs after tests that have already closed the device, so closing twice in a row
        // must stay harmless.
        close_wmi_device();
        BoardTest::TearDown();
    }

    // Runs the method with the argument bytes; the result and what it printed.
    std::pair<int, std::string> run(unsigned nr, std::vector<uint8_t> argBytes = {1, 0, 0, 0}) {
        // Starts zeroed, so argument bytes a case does not give are sent as 0; bytes beyond the
        // size of arg are dropped by the loop below.
        g_wmi_args_t args{};
        for (size_t i = 0; i < argBytes.size() && i < sizeof args.arg; ++i) args.arg[i] = argBytes[i];
        // Capture begins right before the call and ends right after it, so the returned text is
        // exactly what this one method printed.
        CaptureStderr();
        int rc = method(nr).call(&args, &output);
        return {rc, GetCapturedStderr()};
    }

    // Receives the answer of every run and is not reset in between. Tests that must tell written
    // bytes from untouched ones fill it with 0xAB first.
    wmi_output_t output{};
};

// Cuts the trailing zeros off a recorded request block, which leaves the bytes the method really
// set. A block starting 2, 1 and zero from there on gives {2, 1}, and an all-zero block gives an
// empty list. A zero sent as the last argument cannot be seen this way, so callers should use
// nonzero arguments.
std::vector<uint8_t> sentBytes(const emu::wmi::Block& block) {
    size_t end = block.size();
    while (end > 0 && block[end - 1] == 0) --end;
    return {block.begin(), block.begin() + static_cast<long>(end)};
}

// Tables the code and the argument bytes for each method but the LED update, which sends a full
// block and has its own test.
TEST_F(HdmiLibrary, EachMethodSendsItsCodeAndOnlyItsArgumentBytes) {
    // The caller's four bytes are 2, 1, 7, 9: each method copies only its own.
    struct Case {
        // Selects the method and matches the low byte of the code beside it.
        unsigned nr;
        unsigned long code;
        // Expected bytes after sentBytes has trimmed the zeros; empty means the method sends
        // nothing but zeros.
        std::vector<uint8_t> sent;
    };
    // Four different nonzero bytes show both how many were copied and from where. The 205h method
    // must send {2, 1}, dropping 7 and 9. Methods 0x11, 0xF9 and 0x65 send a fixed 1 although the
    // caller's first byte is 2.
    const Case cases[] = {
        {0x01, 0xC0085701, {2}},       {0x02, 0xC0085702, {2}},       {0x03, 0xC0085703, {2}},
        {0x04, 0xC0085704, {}},        {0x05, 0xC0085705, {2, 1}},    {0x06, 0xC0085706, {2}},
        {0x07, 0xC0085707, {2}},       {0x08, 0xC0085708, {2, 1}},    {0x09, 0xC0085709, {2, 1, 7, 9}},
        {0x10, 0xC0085710, {2}},       {0x11, 0xC0085711, {1}},       {0xF9, 0xC00857F9, {1}},
        {0xFA, 0xC00857FA, {2, 1, 7}}, {0x5C, 0xC008575C, {2, 1, 7}}, {0x65, 0xC0085765, {1}},
    };
    for (const auto& c : cases) {
        // Empties the request log so that the count below covers this method alone.
        emu::wmi::clearRequests(board());
        run(c.nr, {2, 1, 7, 9});
        auto calls = emu::wmi::requests(board());
        // Fatal because the next lines read calls[0], which does not exist if nothing was sent.
        ASSERT_EQ(calls.size(), 1u) << method(c.nr).name;
        EXPECT_EQ(calls[0].code, c.code) << method(c.nr).name;
        EXPECT_EQ(sentBytes(calls[0].block), c.sent) << method(c.nr).name;
    }
}

TEST_F(HdmiLibrary, LedUpdateSendsTheWholeBlockAndTheDeviceKeepsIt) {
    unsigned char led[256];
    // Bytes run from 255 down to 0, so each value occurs once and a shifted or shortened copy
    // shows up. The last byte is 0, which is why the blocks are compared over all 256 bytes and
    // not through sentBytes.
    for (int i = 0; i < 256; ++i) led[i] = static_cast<uint8_t>(255 - i);
    CaptureStderr();
    EXPECT_EQ(update_ledgroup_attribute(led, &output), 0);
    GetCapturedStderr();
    auto calls = emu::wmi::requests(board());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, 0xC0085766u);
    EXPECT_EQ(std::memcmp(calls[0].block.data(), led, 256), 0);
    // The first comparison covers the request as sent, this one the block the device holds
    // afterwards.
    EXPECT_EQ(std::memcmp(emu::wmi::ledBlock(board()).data(), led, 256), 0);
}

// Fixes which status bytes in the answer count as success for each method, independent of whether
// the ioctl itself worked.
TEST_F(HdmiLibrary, StatusBytesMapToResults) {
    struct Case {
        unsigned nr;
        uint8_t status;
        int result;
    };
    // Most methods accept only 0. The exceptions: 0x04 also accepts 226 while its neighbour 225
    // fails, 0x09 and 0x10 return 0 for the nonzero statuses tried, and 0x06 returns 0 for status
    // 5.
    const Case cases[] = {
        {0x01, 0, 0},   {0x01, 1, -1}, {0x02, 0, 0},    {0x02, 3, -1}, {0x03, 0, 0},  {0x03, 1, -1}, {0x04, 0, 0},
        {0x04, 226, 0}, {0x04, 1, -1}, {0x04, 225, -1}, {0x05, 0, 0},  {0x05, 1, -1}, {0x06, 0, 0},  {0x06, 5, 0},
        {0x07, 0, 0},   {0x07, 1, -1}, {0x08, 0, 0},    {0x08, 1, -1}, {0x09, 0, 0},  {0x09, 7, 0},  {0x09, 226, 0},
        {0x10, 0, 0},   {0x10, 9, 0},  {0x11, 0, 0},    {0x11, 1, -1}, {0xF9, 0, 0},  {0xF9, 2, -1}, {0xFA, 0, 0},
        {0xFA, 1, -1},  {0x5C, 0, 0},  {0x5C, 1, -1},   {0x65, 0, 0},  {0x65, 1, -1}, {0x66, 0, 0},  {0x66, 1, -1},
    };
    for (const auto& c : cases) {
        // Drops the status injected for the previous case before the next one is set.
        emu::wmi::clearFaults(board());
        emu::wmi::injectStatus(board(), c.nr, c.status);
        // With 0xAB everywhere beforehand, a changed first byte and a changed last byte show that
        // the answer was copied over the block's full length.
        std::memset(&output, 0xAB, sizeof output);
        EXPECT_EQ(run(c.nr).first, c.result) << method(c.nr).name << " status " << int(c.status);
        // The driver's answer reaches the caller whatever its status.
        EXPECT_EQ(output.out[0], c.status) << method(c.nr).name;
        EXPECT_NE(output.out[255], 0xAB) << method(c.nr).name;
    }
}

// Here the WMI status is a success and the failure comes from the power value in the second output
// byte: 0 and 1 give 0, while 2 and 255 give -1.
TEST_F(HdmiLibrary, PowerStateOutsideOnAndOffFails) {
    for (auto [power, result] : {std::pair{0, 0}, {1, 0}, {2, -1}, {255, -1}}) {
        // ports[0] is HDMI port 1, the port that run asks for when it is given no argument bytes.
        emu::wmi::update(board(), [&](emu::wmi::State& s) { s.ports[0].power = static_cast<uint8_t>(power); });
        EXPECT_EQ(run(0x06).first, result) << "power " << power;
        // The odd value is still handed to the caller, even when the method returns -1.
        EXPECT_EQ(output.out[1], power);
    }
}

TEST_F(HdmiLibrary, AFailedIoctlLeavesTheOutputUntouched) {
    for (const auto& m : methods()) {
        emu::wmi::clearFaults(board());
        // The ioctl itself fails here, unlike an injected status, which arrives as an answer
        // inside a successful ioctl.
        emu::wmi::injectErrno(board(), m.nr, EIO);
        std::memset(&output, 0xAB, sizeof output);
        auto [rc, text] = run(m.nr);
        EXPECT_EQ(rc, -1) << m.name;
        // All 256 bytes must keep the fill, so a partly copied answer would fail too.
        EXPECT_TRUE(std::all_of(output.out, output.out + 256, [](unsigned char b) { return b == 0xAB; })) << m.name;
        // EIO is number 5 on Linux, which gives both the text and the number in this line.
        const std::string line =
            "\tioctl failed to send: <error_Name> :: <error_Number> = [Input/output error] :: [5].\n";
        // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
        // substr would throw.
        ASSERT_GE(text.size(), line.size()) << m.name;
        // Only the end is compared, because the lines printed before the ioctl differ from method
        // to method.
        EXPECT_EQ(text.substr(text.size() - line.size()), line) << m.name;
    }
}

// A closed device is noticed only when the ioctl returns EBADF, number 9: the heading and the port
// line are printed before that.
TEST_F(HdmiLibrary, CallsOnAClosedDeviceFailAtTheIoctl) {
    close_wmi_device();
    // Reads the library's own descriptor variable, which must be negative after a close so that a
    // later call cannot reach a reused descriptor number.
    EXPECT_LT(driver_test::hdmiDescriptor(), 0);
    std::memset(&output, 0xAB, sizeof output);
    auto [rc, text] = run(0x07, {2, 0, 0, 0});
    EXPECT_EQ(rc, -1);
    EXPECT_EQ(text,
              "*****  SWITCH_HDMI_DISPLAY_DEVICE_TO : 207h  *****\n\n"
              "\tsend 2 HDMI port no. to Driver\n"
              "\tioctl failed to send: <error_Name> :: <error_Number> = [Bad file descriptor] :: [9].\n");
    EXPECT_EQ(output.out[0], 0xAB);
    // Neither the log nor the state changes: port 2 was asked for, yet port 1 is still the one
    // shown.
    EXPECT_TRUE(emu::wmi::requests(board()).empty());
    EXPECT_EQ(emu::wmi::state(board()).shownPort, 1);
}

// Covers both outcomes of an open: the line printed, the value returned and the descriptor
// variable, which must agree with each other.
TEST_F(HdmiLibrary, OpenReportsOnStandardError) {
    close_wmi_device();
    CaptureStderr();
    int opened = open_wmi_device();
    EXPECT_EQ(GetCapturedStderr(), "Open wmi device file successfully...\n");
    EXPECT_GE(opened, 0);
    EXPECT_EQ(driver_test::hdmiDescriptor(), opened);
    // Closes again so that the failing open below starts without a descriptor, as a first open
    // would.
    close_wmi_device();

    emu::wmi::injectOpenErrno(board(), EACCES);
    CaptureStderr();
    EXPECT_LT(open_wmi_device(), 0);
    EXPECT_EQ(GetCapturedStderr(), "Cannot open wmi device file...\n");
    EXPECT_LT(driver_test::hdmiDescriptor(), 0);
}

TEST_F(HdmiLibrary, AMissingDeviceFailsEveryCall) {
    close_wmi_device();
    // Takes the device node away altogether, where the test above only makes opening it fail.
    board().remove(emu::wmi::kDevicePath);
    CaptureStderr();
    EXPECT_LT(open_wmi_device(), 0);
    GetCapturedStderr();
    for (const auto& m : methods()) {
        std::memset(&output, 0xAB, sizeof output);
        // The methods do not depend on the caller having checked the open: each returns -1 by
        // itself and leaves the output alone.
        EXPECT_EQ(run(m.nr).first, -1) << m.name;
        EXPECT_EQ(output.out[0], 0xAB) << m.name;
    }
}

// Opening while already open must not add descriptors: the count taken with the fixture's one open
// is the same after two more.
TEST_F(HdmiLibrary, OpeningAgainKeepsOneCloseOnExecDescriptor) {
    const int before = driver_test::deviceDescriptors();
    CaptureStderr();
    int second = open_wmi_device();
    int third = open_wmi_device();
    GetCapturedStderr();
    ASSERT_GE(third, 0);
    EXPECT_EQ(driver_test::deviceDescriptors(), before) << "an open leaked the descriptor held before";
    // The variable has to follow the newest open, since it is what the later calls use.
    EXPECT_EQ(driver_test::hdmiDescriptor(), third);
    // The kernel may give a freed number out again, so equal numbers are fine; if they differ, the
    // earlier one must already be closed, and fcntl on it then returns -1.
    EXPECT_TRUE(second == third || ::fcntl(second, F_GETFD) < 0);
    // Close-on-exec keeps the device from staying open in programs this process starts.
    EXPECT_TRUE(::fcntl(third, F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(run(0x04).first, 0) << "the descriptor kept works";
}

// A null block is refused before anything is sent, open device or not;
// methods that read no argument bytes take a null argument block.
TEST_F(HdmiLibrary, NullArgumentOrOutputBlocksAreRefused) {
    // These methods send either nothing or a fixed 1, so a null argument block is no error for
    // them and the second half of the loop skips them.
    const std::set<unsigned> readNoArguments = {0x04, 0x11, 0xF9, 0x65};
    g_wmi_args_t args{};
    // The open round has to come first, because nothing reopens the device after the close.
    for (bool open : {true, false}) {
        if (!open) close_wmi_device();
        for (const auto& m : methods()) {
            SCOPED_TRACE(std::string(m.name) + (open ? ", device open" : ", device closed"));
            emu::wmi::clearRequests(board());
            CaptureStderr();
            // Calls the table entry directly, since run passes valid pointers only.
            EXPECT_EQ(m.call(&args, nullptr), -1);
            std::string text = GetCapturedStderr();
            // Finding this text with the device closed as well shows that the null check comes
            // before the ioctl, whose error would otherwise be the one reported.
            EXPECT_NE(text.find("null argument or output block"), std::string::npos) << text;
            if (!readNoArguments.count(m.nr)) {
                std::memset(&output, 0xAB, sizeof output);
                CaptureStderr();
                EXPECT_EQ(m.call(nullptr, &output), -1);
                GetCapturedStderr();
                EXPECT_EQ(output.out[0], 0xAB);
            }
            EXPECT_TRUE(emu::wmi::requests(board()).empty());
        }
    }
    CaptureStderr();
    EXPECT_EQ(update_ledgroup_attribute(nullptr, &output), -1);
    // A method that ignores its arguments still needs somewhere to put the answer, so a null
    // output is refused here too.
    EXPECT_EQ(get_system_hdmi_port_property(nullptr, nullptr), -1);
    GetCapturedStderr();
}

// What each function prints, for its success and its failure paths.
struct Printed {
    // Names the case in failure messages.
    const char* what;
    unsigned nr;
    // Bytes given to run; an empty list sends the method a zeroed argument block.
    std::vector<uint8_t> args;
    // Changes the board after it has been reset to its defaults and before the method runs.
    std::function<void(const emu::Board&)> setUp;
    int result;
    // Compared in full, so spacing, blank lines and the library's own spellings all count.
    std::string text;
};

// Stands in for cases that need no change; an empty std::function would throw when called.
void noSetUp(const emu::Board&) {}
// Builds a setup step that forces one status byte on one method. The values are captured by copy
// because the step runs later, in the loop over the cases.
std::function<void(const emu::Board&)> status(unsigned nr, uint8_t s) {
    return [=](const emu::Board& b) { emu::wmi::injectStatus(b, nr, s); };
}
// Builds a setup step that edits the state of HDMI port 1, which is ports[0]; the argument bytes
// count ports from 1.
std::function<void(const emu::Board&)> port1(std::function<void(emu::wmi::Port&)> change) {
    return [=](const emu::Board& b) { emu::wmi::update(b, [&](emu::wmi::State& s) { change(s.ports[0]); }); };
}

// Shared ending of the 202h and 203h failures; 204h words its failure differently and spells it
// out in its own case.
const std::string kCallFailed = "\n\tkyb_wmi_hdmi_driver call failed: WMI call returned error\n\n";

TEST_F(HdmiLibrary, StandardErrorLines) {
    // Some failures need no injected status: port 3 for 201h and port 9 for 207h are refused by
    // the emulated device, which has two ports. Where a status is printed twice, the forms can
    // differ, as with 0x1F appearing as 1Fh and then 31. The 202h success and the LED query print
    // long dumps and have their own tests below.
    const Printed cases[] = {
        {"201 success", 0x01, {1}, noSetUp, 0, "\tsend 1 HDMI port no. to Driver\n"},
        {"201 failure", 0x01, {3}, noSetUp, -1, "\tsend 3 HDMI port no. to Driver\n"},
        {"202 failure",
         0x02,
         {1},
         port1([](auto& p) { p.hpdOut = false; }),
         -1,
         "*****  GET_EDID_INFO_ON_HDMI_PORT : 202h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call for 202h :: 2h\n"
         "\treturned status of method 202h :: 2\n" +
             kCallFailed},
        {"203 success",
         0x03,
         {2},
         [](const emu::Board& b) { emu::wmi::update(b, [](emu::wmi::State& s) { s.ports[1].hpdOut = false; }); },
         0,
         "*****  GET_HPD_IN_OUT_PIN_STATES : 203h *****\n\n"
         "\tsend 2 HDMI port no. to Driver\n"
         "\treturn status of WMI call for 203h :: 0h\n"
         "\treturned status of method 203h :: 0\n"
         "\tsuccess status of method 203h :: 0\n"
         "\tHDMI HPD_IN/HPD_OUT pin Status on the HDMI port :: 10h (format: xyh)\n"
         "\tHDMI HPD_IN/HPD_OUT pin Status on the HDMI port (format-xxxxyyyyb) :: 00010000\n"},
        {"203 failure",
         0x03,
         {1},
         status(0x03, 0x1F),
         -1,
         "*****  GET_HPD_IN_OUT_PIN_STATES : 203h *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call for 203h :: 1Fh\n"
         "\treturned status of method 203h :: 31\n" +
             kCallFailed},
        {"204 success",
         0x04,
         {},
         noSetUp,
         0,
         "*******  GET_SYSTEM_HDMI_PORT_PROPERTY : 204h *******\n\n"
         "\treturned status of method 204h :: 0\n"
         "\tsuccessfully received KYB HDMI states from driver\n"
         "\tNo. of HDMI Port: 2\n"
         "\tbitmap of HDMI Port(hex): (0x03)\n"
         "\tbitMapOf_supportedCEC_hdmiPorts: (0x03)\n\n"},
        {"204 not software controlled",
         0x04,
         {},
         [](const emu::Board& b) { emu::wmi::update(b, [](emu::wmi::State& s) { s.softwareControl = false; }); },
         0,
         "*******  GET_SYSTEM_HDMI_PORT_PROPERTY : 204h *******\n\n"
         "\treturned status of method 204h :: 226\n"
         "\tHDMI not set for software control\n\n"},
        {"204 failure",
         0x04,
         {},
         status(0x04, 1),
         -1,
         "*******  GET_SYSTEM_HDMI_PORT_PROPERTY : 204h *******\n\n"
         "\treturned status of method 204h :: 1\n"
         "\tHDMI state could not be determined: WMI call returned error\n\n"},
        {"205 success",
         0x05,
         {2, 0},
         noSetUp,
         0,
         "*****  SET_DISPLAY_DEVICE_POWER_STATE : 205h  *****\n\n"
         "\tsend 2 HDMI port no. to Driver\n"
         "\tset HDMI port Display Device Power state to : 0\n"
         "\treturn status of WMI call 205h :: 0h\n"
         "\treturned status of method 205h :: 0h\n"
         "\tsuccessful to set display device power of HDMI port\n"},
        {"205 failure",
         0x05,
         {1, 1},
         status(0x05, 0xE5),
         -1,
         "*****  SET_DISPLAY_DEVICE_POWER_STATE : 205h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\tset HDMI port Display Device Power state to : 1\n"
         "\treturn status of WMI call 205h :: E5h\n"
         "\treturned status of method 205h :: E5h\n"
         "\tfailed to set display device power of HDMI port\n"},
        {"206 on",
         0x06,
         {1},
         noSetUp,
         0,
         "*****  GET_DISPLAY_DEVICE_POWER_STATE : 206h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call 206h :: 0h\n"
         "\treturned status of method 206h :: 0h\n"
         "\tTarget Display Device Power Status on the HDMI port no. 1h :: 1 \n"
         "\t** Target Display is ON (1) ** \n"},
        {"206 off",
         0x06,
         {1},
         port1([](auto& p) { p.power = 0; }),
         0,
         "*****  GET_DISPLAY_DEVICE_POWER_STATE : 206h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call 206h :: 0h\n"
         "\treturned status of method 206h :: 0h\n"
         "\tTarget Display Device Power Status on the HDMI port no. 1h :: 0 \n"
         "\t** Target Display is OFF (0) ** \n"},
        {"206 unknown",
         0x06,
         {1},
         port1([](auto& p) { p.power = 2; }),
         -1,
         "*****  GET_DISPLAY_DEVICE_POWER_STATE : 206h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call 206h :: 0h\n"
         "\treturned status of method 206h :: 0h\n"
         "\tTarget Display Device Power Status on the HDMI port no. 1h :: 2 \n"
         "\t** Target Display is in unknown state (2) ** \n"},
        {"206 status 5",
         0x06,
         {1},
         status(0x06, 5),
         0,
         "*****  GET_DISPLAY_DEVICE_POWER_STATE : 206h  *****\n\n"
         "\tsend 1 HDMI port no. to Driver\n"
         "\treturn status of WMI call 206h :: 5h\n"
         "\treturned status of method 206h :: 5h\n"},
        {"207 success",
         0x07,
         {2},
         noSetUp,
         0,
         "*****  SWITCH_HDMI_DISPLAY_DEVICE_TO : 207h  *****\n\n"
         "\tsend 2 HDMI port no. to Driver\n"
         "\treturn status of WMI call 207h :: 0h\n"
         "\treturned status of method 207h :: 0\n"
         "\tsuccessful for switching to desired port of HDMI display device\n"},
        {"207 failure",
         0x07,
         {9},
         noSetUp,
         -1,
         "*****  SWITCH_HDMI_DISPLAY_DEVICE_TO : 207h  *****\n\n"
         "\tsend 9 HDMI port no. to Driver\n"
         "\treturn status of WMI call 207h :: 1h\n"
         "\treturned status of method 207h :: 1\n"
         "\tfailed for switching to desired port of HDMI display device\n"},
        {"208 success",
         0x08,
         {1, 3},
         noSetUp,
         0,
         "*****  SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE : 208h  *****\n\n"
         "\tsend HDMI port no. 1 to Driver\n"
         "\tset HDMI port Display Device Power Audio Volume to : 3\n"
         "\treturn status of WMI call 208h :: 0h\n"
         "\treturned status of method 208h :: 0\n"
         "\tsuccessfully set desired display device audio volume state\n"},
        {"208 failure",
         0x08,
         {1, 3},
         status(0x08, 4),
         -1,
         "*****  SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE : 208h  *****\n\n"
         "\tsend HDMI port no. 1 to Driver\n"
         "\tset HDMI port Display Device Power Audio Volume to : 3\n"
         "\treturn status of WMI call 208h :: 4h\n"
         "\treturned status of method 208h :: 4\n"
         "\tfailed to set desired display device audio volume state\n"},
        {"209 any status",
         0x09,
         {0x40, 0x04},
         status(0x09, 12),
         0,
         "*****  SET_CEC_MESSAGE_PASSING_THROUGH_BUFFER : 209h  *****\n\n"
         "\treturn status of WMI call 209h :: Ch\n"
         "\treturned status of method 209h :: 12\n"},
        {"601 any status",
         0x10,
         {0},
         status(0x10, 3),
         0,
         "*******  GET_PLATFORM_CAPABILTIY_REPORT : 601h  *******\n\n"},
        {"501 success",
         0x11,
         {},
         noSetUp,
         0,
         "*****  GET DISPLAY EMULATION MODE: 501h  *****\n\n"
         "\treturn status of WMI call 501h :: 0h\n"
         "\treturned status of method 501h :: 0\n"
         "\tsuccessfully get Display EMULATION MODE\n"},
        {"501 failure",
         0x11,
         {},
         status(0x11, 0xAA),
         -1,
         "*****  GET DISPLAY EMULATION MODE: 501h  *****\n\n"
         "\treturn status of WMI call 501h :: AAh\n"
         "\treturned status of method 501h :: 170\n"
         "\tfailed to get Display EMULATION MODE\n"},
        {"505 success",
         0xF9,
         {7},
         noSetUp,
         0,
         "*****  GET DISPLAY EMULATION MODE: 505h  *****\n\n"
         "\treturn status of WMI call 505h :: 0h\n"
         "\treturned status of method 505h :: 0\n"
         "\tsuccessfully get Display EMULATION MODE BY SWCTRL\n"},
        {"505 failure",
         0xF9,
         {1},
         status(0xF9, 2),
         -1,
         "*****  GET DISPLAY EMULATION MODE: 505h  *****\n\n"
         "\treturn status of WMI call 505h :: 2h\n"
         "\treturned status of method 505h :: 2\n"
         "\tfailed to get Display EMULATION MODE BY SWCTRL\n"},
        {"506 success",
         0xFA,
         {1, 3, 2},
         noSetUp,
         0,
         "*****  SET_DISPLAY_EMULATION_FOR_SWCTRL : 506h  *****\n\n"
         "\treturn status of WMI call 506h :: 0h\n"
         "\treturned status of method 506h :: 0h\n"
         "\tsuccessful to set display emulation for SWCTRl\n"},
        {"506 failure",
         0xFA,
         {1, 3, 2},
         status(0xFA, 0x1B),
         -1,
         "*****  SET_DISPLAY_EMULATION_FOR_SWCTRL : 506h  *****\n\n"
         "\treturn status of WMI call 506h :: 1Bh\n"
         "\treturned status of method 506h :: 1Bh\n"
         "\tfailed to set display emulation for SWCTRl\n"},
        {"604 success",
         0x5C,
         {1, 1},
         noSetUp,
         0,
         "*****  set_qeld_sw_control_mode : 604h  *****\n\n"
         "\treturn status of WMI call 604h :: 0h\n"
         "\tsuccessful to set Qeld Control mode\n"},
        {"604 failure",
         0x5C,
         {1, 1},
         status(0x5C, 6),
         -1,
         "*****  set_qeld_sw_control_mode : 604h  *****\n\n"
         "\treturn status of WMI call 604h :: 6h\n"
         "\tfailed to set Qeld Control mode\n"},
        {"102 success",
         0x66,
         {1},
         noSetUp,
         0,
         "*****  UPDATE LED GROUP ATTRIBUTE:  102*****\n\n"
         "\treturn status of WMI call 102h :: 0h\n"
         "\treturned status of method 102h :: 0\n"
         "\tsuccessfully UPDATE LED GROUP ATTRIBUTE:\n"},
        {"102 failure",
         0x66,
         {1},
         status(0x66, 1),
         -1,
         "*****  UPDATE LED GROUP ATTRIBUTE:  102*****\n\n"
         "\treturn status of WMI call 102h :: 1h\n"
         "\treturned status of method 102h :: 1\n"
         "\tfailed to set UPDATE LED GROUP ATTRIBUTE:\n"},
    };
    for (const auto& c : cases) {
        emu::wmi::clearFaults(board());
        // Several methods change the board, such as the power set by 205h and the port switched by
        // 207h, so each case starts again from the default state before its own setup is applied.
        emu::wmi::setState(board(), emu::wmi::defaultState());
        c.setUp(board());
        auto [rc, text] = run(c.nr, c.args);
        EXPECT_EQ(rc, c.result) << c.what;
        EXPECT_EQ(text, c.text) << c.what;
    }
}

TEST_F(HdmiLibrary, EdidIsDumpedEighteenBytesALine) {
    emu::wmi::update(board(), [](emu::wmi::State& s) {
        // Each byte holds its own index, so the dump shows at once which position a value came
        // from. Byte 0 of the answer is also read as the status, and the pattern's 0 there makes
        // the call a success.
        for (int i = 0; i < 256; ++i) s.ports[0].edid[i] = static_cast<uint8_t>(i);
    });
    auto [rc, text] = run(0x02, {1});
    EXPECT_EQ(rc, 0);
    const std::string head =
        "*****  GET_EDID_INFO_ON_HDMI_PORT : 202h  *****\n\n"
        "\tsend 1 HDMI port no. to Driver\n"
        "\treturn status of WMI call for 202h :: 0h\n"
        "\treturned status of method 202h :: 0\n"
        "\tsuccess status of method 202h :: 0\n"
        "\tdump of EDID Table received from driver :: \n"
        "\n\t00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 "
        "\n\t12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 ";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::string tail =
        "\n\tEA EB EC ED EE EF F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB "
        "\n\tFC FD FE FF ";
    // Keeps the subtraction below from wrapping when the text is too short.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    // 256 bytes make 15 lines: 14 of 18 bytes and one of 4.
    std::string dump = text.substr(text.find("driver :: \n") + 11);
    // Every dump line begins with a newline and a tab, so counting those pairs counts lines.
    size_t lines = 0;
    for (size_t at = dump.find("\n\t"); at != std::string::npos; at = dump.find("\n\t", at + 1)) ++lines;
    EXPECT_EQ(lines, 15u);
    // Two characters open each line and each byte takes two digits and a space: 15 * 2 + 256 * 3 =
    // 798. Equality leaves no room for a closing newline.
    EXPECT_EQ(dump.size(), 15 * 2 + 256 * 3u);
    EXPECT_EQ(std::memcmp(output.out, emu::wmi::state(board()).ports[0].edid.data(), 256), 0);
}

TEST_F(HdmiLibrary, LedQueryPrintsEveryByteOfTheAnswer) {
    emu::wmi::update(board(), [](emu::wmi::State& s) {
        // A marked byte in the middle and one at the very end show that the print reaches all 256
        // positions.
        s.led[28] = 2;
        s.led[255] = 7;
    });
    // The full dump is expected for the failing status too; only the last line and the result
    // differ.
    for (auto [injected, result, outcome] : {std::tuple{0, 0, "\tsuccessfully get QUERY LED GROUP ATTRIBUTE:\n"},
                                             {3, -1, "\tfailed to get QUERY LED GROUP ATTRIBUTE:\n"}}) {
        emu::wmi::clearFaults(board());
        emu::wmi::injectStatus(board(), 0x65, static_cast<uint8_t>(injected));
        // The two 9s should have no effect, as this method sends a fixed 1 whatever the caller
        // passes.
        auto [rc, text] = run(0x65, {9, 9});
        EXPECT_EQ(rc, result);
        std::string expected =
            "*****  QUERY LED GROUP ATTRIBUTE:  101*****\n\n"
            "\treturn status of WMI call 101h :: " +
            std::to_string(injected) + "h\n\treturned status of method 101h :: " + std::to_string(injected) + "\n";
        for (int i = 0; i < 256; ++i) {
            // Index 0 shows the injected status, since the status takes the first byte of the
            // answer; 28 and 255 show the marks set above, and the rest are 0.
            int value = i == 0 ? injected : i == 28 ? 2 : i == 255 ? 7 : 0;
            expected += "*****  QUERY LED GROUP ATTRIBUTE:  101 ***** [" + std::to_string(i) + "] :: value [" +
                        std::to_string(value) + "]  \n";
        }
        // Compares the whole text, which also fixes the order: heading, status lines, 256 values,
        // then the outcome.
        EXPECT_EQ(text, expected + outcome);
    }
}

}  // namespace
