/*
 * Checks how USB port power is switched and read through numbered sysfs switches, and how ports
 * are tied to those switches. The board family and the layout number decide which switches a call
 * may touch; a mask then selects among them and a state word gives their values. Which port hangs
 * on which switch is learned from dmidecode's connector records, and whether a port is enabled
 * from the firmware setup tool. Both answers are kept in process-wide state, so the fixtures reset
 * it around each test. The emulated board records switch writes and tool calls, which lets the
 * tests check what was done as well as what was returned.
 */
#include "emu/usb_power.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "config/log.h"
#include "emu/dmi.h"
#include "emu/fwsetup.h"
#include "usbpower/usb_port_map.h"
#include "usbpower/usb_power_ctrl.h"

namespace {

using namespace boardio;
using emu::UsbPowerWrite;
using emu::testing::BoardTest;

// The two values of the ioType argument. They select the EC or the Super I/O family, whose limits
// and error codes differ.
constexpr uint8_t kEc = 1;
constexpr uint8_t kSio = 0;

class UsbPower : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ResetLoggerForTesting();
        // The port map outlives a single board, so without this reset a test would see the
        // connectors learned by the one before it.
        usbports::resetForTest();
    }
    void TearDown() override {
        // Reset while the board is still there; the base tear-down comes last.
        usbports::resetForTest();
        ResetLoggerForTesting();
        BoardTest::TearDown();
    }
    std::vector<UsbPowerWrite> writes() { return emu::usbPowerWrites(board()); }
    // A port behind each of the ten switches, so the EC family's single
    // operations follow the layouts alone.
    void connectEveryEcSwitch() {
        std::vector<emu::DmiPortConnector> ports;
        // Connector names count from 1 and switches from 0: "SwNr-1" stands for switch 0 and
        // "SwNr-10" for switch 9.
        for (int k = 1; k <= 10; ++k) ports.push_back({"P" + std::to_string(k), "SwNr-" + std::to_string(k)});
        emu::setDmiPortConnectors(board(), ports);
    }
    void setSwitch(int sw, const char* value) {
        board().writeFile(std::string(emu::kUsbPowerDir) + "/usb_power_switch" + std::to_string(sw), value);
    }
};

// Every switch of `from`..`to` written with the state bit it has in `states`.
std::vector<UsbPowerWrite> walk(int from, int to, uint16_t states) {
    // Writes are expected in ascending order. walk(0, 9, 0x0300) gives 0 for switches 0 to 7 and 1
    // for switches 8 and 9.
    std::vector<UsbPowerWrite> w;
    for (int sw = from; sw <= to; ++sw) w.push_back({sw, (states >> sw) & 1});
    return w;
}

// One call and its expected outcome. A group row uses mask and states and ignores on; a single row
// does the opposite. The expected writes are compared in order, so an empty list means that no
// switch was touched.
struct SwitchCase {
    const char* what;
    uint8_t ioType;
    int layout;
    int single;  // switch for a single operation, -1 for a group operation
    bool on;     // single: the state asked for
    uint16_t mask;
    uint16_t states;
    int result;
    std::vector<UsbPowerWrite> expected;
};

TEST_F(UsbPower, LayoutsDecideWhichSwitchesAreWritten) {
    // Mask bits beyond a layout's switches are dropped without an error. For layout 1, mask 0x25
    // names switches 0, 2 and 5, but only 0 to 4 exist there, so 0 and 2 are written, and states
    // 0x04 turns on 2 alone. State bits outside the mask have no effect either. Since -1 selects
    // the group call, the row for a negative switch passes -2.
    const SwitchCase cases[] = {
        {"layout 2 by mask", kEc, 2, -1, false, 0x0001, 0x0000, 1, {{0, 0}}},
        {"layout 2 switch-off of one switch", kEc, 2, -1, false, 0x0002, 0x0000, 1, {{1, 0}}},
        {"layout 2 writes at most eight", kEc, 2, -1, false, 0xFFFF, 0x0000, 1, walk(0, 7, 0)},
        {"layout 3 writes 0-7 then 8 and 9", kEc, 3, -1, false, 0x03FF, 0x0300, 1, walk(0, 9, 0x0300)},
        {"layout 4 refuses switch 0 singly", kEc, 4, 0, true, 0, 0, 0, {}},
        {"layout 4 writes switch 0 in a group", kEc, 4, -1, false, 0x00FF, 0x0001, 1, walk(0, 7, 0x0001)},
        {"layout 4 single switch 3", kEc, 4, 3, false, 0, 0, 1, {{3, 0}}},
        {"layout 1 group by mask", kEc, 1, -1, false, 0x0025, 0x0004, 1, {{0, 0}, {2, 1}}},
        {"layout 7 is layout 1", kEc, 7, -1, false, 0x0003, 0x0001, 1, {{0, 1}, {1, 0}}},
        {"layout 5 group by mask", kEc, 5, -1, false, 0x0011, 0x0010, 1, {{0, 0}, {4, 1}}},
        {"layout 6 group by mask", kEc, 6, -1, false, 0x00FF, 0x0002, 1, {{0, 0}, {1, 1}}},
        {"layout 6 single switch 2", kEc, 6, 2, true, 0, 0, 0, {}},
        {"layout 1 single switch 5", kEc, 1, 5, true, 0, 0, 0, {}},
        {"layout 3 single switch 9", kEc, 3, 9, true, 0, 0, 1, {{9, 1}}},
        {"layout 0 single", kEc, 0, 1, true, 0, 0, 0, {}},
        {"layout -1 group", kEc, -1, -1, false, 0xFFFF, 0xFFFF, 0, {}},
        {"switch 10", kEc, 3, 10, true, 0, 0, 0, {}},
        {"switch -1", kEc, 3, -1 - 1, true, 0, 0, 0, {}},
        {"Super I/O by mask", kSio, 5, -1, false, 0x0001, 0x0041, 1, {{0, 1}}},
        {"Super I/O writes at most seven", kSio, 5, -1, false, 0xFFFF, 0x0041, 1, walk(0, 6, 0x0041)},
        {"Super I/O single switch 6", kSio, 5, 6, true, 0, 0, 1, {{6, 1}}},
        {"Super I/O single switch 7", kSio, 5, 7, true, 0, 0, 0, {}},
        {"Super I/O layout 1 single", kSio, 1, 0, true, 0, 0, -2, {}},
        {"Super I/O layout 1 group", kSio, 1, -1, false, 0x1, 0x1, -2, {}},
        {"Super I/O layout 0", kSio, 0, -1, false, 0x1, 0x1, 0, {}},
    };
    // All ten switches exist, so a refusal below comes from the layout rules and not from a
    // missing file.
    emu::addUsbPowerSwitches(board(), 10);
    connectEveryEcSwitch();
    for (const auto& c : cases) {
        // The recorded writes are dropped before each row, so writes() returns those of this row
        // alone.
        board().remove(board().stateDir() + "/events.log");
        int r = c.single == -1 ? UsbPowerCtrl::EnableUsbPowerGroup(c.mask, c.states, c.ioType, c.layout)
                               : UsbPowerCtrl::EnableUsbPowerSingle(c.single, c.on, c.ioType, c.layout);
        EXPECT_EQ(r, c.result) << c.what;
        EXPECT_EQ(writes(), c.expected) << c.what;
    }
}

TEST_F(UsbPower, OnlyLayoutFourRefusesSwitchZeroSilently) {
    emu::addUsbPowerSwitches(board(), 10);
    connectEveryEcSwitch();
    // Both switches are refused with the same 0; only the log tells them apart. Switch 8 leaves a
    // message and switch 0 does not.
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerSingle(0, true, kEc, 4), 0);
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerSingle(8, true, kEc, 4), 0);
    auto log = board().readFile("/var/log/brivanta/log.txt").value_or("");
    EXPECT_EQ(log.find("Unsupport SwitchNr, SwitchNr = 0x0"), std::string::npos);
    EXPECT_NE(log.find("[EcUsbPowerCtrl.cpp] : EnableUsbPowerSingle - Unsupport SwitchNr, SwitchNr = 0x8"),
              std::string::npos);
}

TEST_F(UsbPower, AGroupStopsAtTheFirstSwitchItCannotWrite) {
    // Only switches 0 to 7 exist, while layout 3 goes on to 8 and 9. The call fails at 8, yet the
    // eight writes before it stay in force: a failed group is not rolled back.
    emu::addUsbPowerSwitches(board(), 8);
    connectEveryEcSwitch();
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerGroup(0x03FF, 0x0300, kEc, 3), 0);
    EXPECT_EQ(writes(), walk(0, 7, 0));

    // With switch 2 gone from the middle, 0 and 1 are written and the walk ends; 3 and 4 are not
    // tried although they exist.
    board().remove(std::string(emu::kUsbPowerDir) + "/usb_power_switch2");
    board().remove(board().stateDir() + "/events.log");
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerGroup(0x1F, 0x1F, kEc, 1), 0);
    EXPECT_EQ(writes(), walk(0, 1, 0x1F));
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerSingle(2, true, kEc, 1), 0);
}

TEST_F(UsbPower, WithoutTheSwitchFolderTheFamiliesAnswerDifferently) {
    // Ports are connected but no switch folder is added, so the folder is the only thing lacking.
    // The EC family answers 0 throughout. The Super I/O family answers -2 for a single write and a
    // group read, but 0 for a group write and a single read, so callers cannot rely on one code
    // for a missing folder.
    connectEveryEcSwitch();
    bool on = false;
    uint16_t states = 0xFFFF;
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerSingle(1, true, kEc, 1), 0);
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerSingle(1, true, kSio, 5), -2);
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerGroup(0x3, 0x3, kEc, 1), 0);
    EXPECT_EQ(UsbPowerCtrl::EnableUsbPowerGroup(0x3, 0x3, kSio, 5), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(1, &on, kEc, 1), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(1, &on, kSio, 5), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x3, &states, kEc, 1), 0);
    EXPECT_EQ(states, 0xFFFF) << "a failed read leaves the caller's word";
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x3, &states, kSio, 5), -2);
}

TEST_F(UsbPower, StatesAreReadByLayoutAndMask) {
    // Switches not set to 0 below read as on. No connectors are set up, so reading a state does
    // not need a port behind the switch.
    emu::addUsbPowerSwitches(board(), 10);
    for (int sw : {1, 3, 5, 8}) setSwitch(sw, "0\n");
    uint16_t states = 0;
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0xFFFF, &states, kEc, 1), 1);
    EXPECT_EQ(states, 0x15);  // switches 0, 2, 4 of 0..4
    // Mask 0x0306 asks for switches 1, 2, 8 and 9. Of these 1 and 8 are off, which leaves bits 2
    // and 9, or 0x0204.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x0306, &states, kEc, 3), 1);
    EXPECT_EQ(states, 0x0204);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x03FF, &states, kSio, 5), 1);
    EXPECT_EQ(states, 0x55);  // the mask counts, switches 0..6 only
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x1, &states, kSio, 1), -2);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x1, nullptr, kEc, 1), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x1, &states, kEc, 0), 0);

    bool on = true;
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(3, &on, kEc, 2), 1);
    EXPECT_FALSE(on);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(2, &on, kSio, 5), 1);
    EXPECT_TRUE(on);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(7, &on, kSio, 5), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(0, &on, kEc, 4), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(0, &on, kSio, 1), -2);

    // A switch that cannot be read ends the read; the caller's word stays.
    board().remove(std::string(emu::kUsbPowerDir) + "/usb_power_switch2");
    states = 0xABCD;
    // Switches 0 and 1 can still be read, but their bits are not handed over when 2 fails: the
    // result word is stored only after a complete read.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusGroup(0x1F, &states, kEc, 1), 0);
    EXPECT_EQ(states, 0xABCD);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerStatusSingle(2, &on, kEc, 1), 0);
    EXPECT_TRUE(board().violations().empty());
}

// Connector records as the firmware lays them out.
class UsbPortMap : public UsbPower {
protected:
    void SetUp() override {
        UsbPower::SetUp();
        // Seven records that test the matching rules: two ports on one switch, a serial port, a
        // switch number above ten, a marker in lower case, and a USB port whose name does not
        // begin with USB. The map is read only on the first query, so a test may still replace
        // these records at its start.
        emu::setDmiPortConnectors(board(), {
                                               {"USB_A", "SwNr-1"},
                                               {"COM1", "SwNr-2", "Serial Port 16550A Compatible"},
                                               {"USB_B", "SwNr-1"},
                                               {"USB_J", "SwNr-10"},
                                               {"USB_X", "SwNr-11"},
                                               {"USB_Y", "swnr-3"},
                                               {"PORT10", "SwNr-3"},
                                           });
    }
};

TEST_F(UsbPortMap, ConnectorsNamedForASwitchAreItsPortsInOutputOrder) {
    char buf[64] = {};
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(0, buf, sizeof buf), 1);
    // USB_J on "SwNr-10" must not appear here: the marker is compared whole, not by its beginning
    // "SwNr-1".
    EXPECT_STREQ(buf, "USB_A,USB_B");
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(9, buf, sizeof buf), 1);
    EXPECT_STREQ(buf, "USB_J");
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(1, buf, sizeof buf), 0) << "not a USB connector";
    // A record for "SwNr-11" exists, but the switches end at 9.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(10, buf, sizeof buf), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(0, nullptr, 10), 0);

    int sw = -1;
    // The reverse lookup gives the zero-based switch. Port names are matched by case, so "usb_a"
    // below finds nothing.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch("USB_J", &sw), 1);
    EXPECT_EQ(sw, 9);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch("PORT10", &sw), 1);
    EXPECT_EQ(sw, 2);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch("USB_Y", &sw), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch("usb_a", &sw), 0);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch(nullptr, &sw), 0);

    uint16_t supported = 0;
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kEc, 1), 1);
    // Bits 0, 2 and 9, the switches with at least one USB port: 1 + 4 + 512 = 0x205. Switch 1 has
    // only the serial port and is left out.
    EXPECT_EQ(supported, 0x205);
    // Learned once: one dmidecode run for all of the above.
    EXPECT_EQ(board().toolCalls(), (std::vector<std::vector<std::string>>{{"dmidecode", "--type", "connector"}}));
}

TEST_F(UsbPortMap, ThePortListMustFitTheBuffer) {
    emu::setDmiPortConnectors(board(), {{"PORT_1", "SwNr-4"}, {"PORT_2", "SwNr-4"}});
    char buf[16];
    std::memset(buf, 'x', sizeof buf);
    // Ten bytes hold the first name but not the second, so the call fails with a whole name in the
    // buffer and no fragment of the next. A caller must check the result, because the text alone
    // looks complete.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(3, buf, 10), -3);
    EXPECT_STREQ(buf, "PORT_1");
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(3, buf, 13), -3);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(3, buf, 14), 1) << "13 characters and the terminator";
    EXPECT_STREQ(buf, "PORT_1,PORT_2");
    std::memset(buf, 'x', sizeof buf);
    // A size of zero or less leaves no room even for a terminator, so the buffer must stay as it
    // was.
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(3, buf, 0), -3);
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerAvailableUsbPort(3, buf, -5), -3);
    EXPECT_EQ(buf[0], 'x') << "no room, nothing written";
}

TEST_F(UsbPortMap, SuperIoBoardsSupportTheirFixedSwitches) {
    uint16_t supported = 0xFFFF;
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kSio, 5), 1);
    // Bits 0 to 6 are reported although the connector records of this fixture name other switches:
    // this family does not consult them.
    EXPECT_EQ(supported, 0x7F);
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kSio, 1), -2);
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(nullptr, kSio, 5), 0);
}

TEST(UsbPortMapParse, OnlyCompleteUsbRecordsGiveDesignatorPairs) {
    const std::string out =
        "Handle 0x0001, DMI type 8, 9 bytes\n"
        "Port Connector Information\n"
        "\tInternal Reference Designator: J1\n"
        "\tExternal Reference Designator: SwNr-1\n"
        "\tPort Type: USB\n"
        "\n"
        "\tExternal Reference Designator: SwNr-2\n"  // no internal designator
        "\tPort Type: USB\n"
        "\tInternal Reference Designator: J3\n"
        "\tExternal Reference Designator: SwNr-3\n"
        "\tPort Type: Other\n"
        "\tInternal Reference Designator: J4\n"
        "\tExternal Reference Designator:\n"  // an empty value
        "\tPort Type: USB\n";
    // The result is a flat list of pairs, external designator first and internal second. A record
    // without an internal line is dropped, and so is one of another port type, but an external
    // line with an empty value still gives a pair.
    EXPECT_EQ(usbports::parseConnectorItems(out), (std::vector<std::string>{"SwNr-1", "J1", "", "J4"}));
    // A marker in last place has no port to add.
    auto lists = usbports::portsBySwitch({"SwNr-1", "A", "B", "SwNr-2"});
    EXPECT_EQ(lists[0], (std::vector<std::string>{"A"}));
    EXPECT_TRUE(lists[1].empty());
}

TEST_F(UsbPower, AFailedDmidecodeStartIsTriedAgainAnEmptyAnswerIsNot) {
    // A program that cannot be started in place of the tool.
    const std::string broken = board().stateDir() + "/bin/dmidecode";
    // The file can be executed but its interpreter does not exist, so starting it fails, which
    // differs from a tool that runs and prints nothing.
    board().writeFile(broken, "#!/nonexistent/interpreter\n", 0755);
    uint16_t supported = 0xFFFF;
    // The query still succeeds with an empty bit map. Only the unset flag below shows that nothing
    // was learned, and it is what makes the next query run dmidecode again.
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kEc, 1), 1);
    EXPECT_EQ(supported, 0);
    EXPECT_FALSE(gIsPortConnectorChecked);

    board().remove(broken);
    emu::setDmiPortConnectors(board(), {{"P", "SwNr-2"}});
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kEc, 1), 1);
    EXPECT_EQ(supported, 0x2);

    // The map was learned just above, so without a reset the empty answer would not be asked for.
    usbports::resetForTest();
    emu::setDmiPortConnectorText(board(), "");
    EXPECT_EQ(UsbPowerCtrl::GetSupportedSwitchBitMap(&supported, kEc, 1), 1);
    EXPECT_TRUE(gIsPortConnectorChecked) << "no connectors is an answer";
    // One call for each of the three queries, the failed start included.
    EXPECT_EQ(board().toolCalls().size(), 3u);
}

// Which ports the firmware setup enables, and the all-disabled checks.
class UsbPortStatus : public UsbPower {
protected:
    std::string profile() const override { return "ec-usb-watchdog"; }
    static constexpr const char* kTool = "/usr/lib/Brivanta/LTeskIotSetupMod";
    // The firmware-setup requests made so far, one option name each.
    std::vector<std::string> optionsAsked() {
        std::vector<std::string> out;
        for (const auto& call : board().toolCalls())
            if (call.size() == 4 && call[0] == kTool && call[1] == "GetOptionData") out.push_back(call[2]);
        return out;
    }
};

TEST_F(UsbPortStatus, IsReadOncePerPortAndDecidesTheAllDisabledChecks) {
    EXPECT_EQ(UsbPowerCtrl::GetAllUsbPortIsEnable(), 1);
    // The status is keyed by port name, not by switch. USB3 is the one port that the firmware
    // setup reports as disabled.
    EXPECT_EQ(gUsbPortStatus, (std::map<std::string, bool>{
                                  {"USB1", true}, {"USB2", true}, {"USB3", false}, {"USB4", true}, {"USB5", true}}));
    EXPECT_EQ(optionsAsked(),
              (std::vector<std::string>{"USB Configuration/USB1", "USB Configuration/USB2", "USB Configuration/USB3",
                                        "USB Configuration/USB4", "USB Configuration/USB5"}));
    // Cleared so that the check at the end sees only requests made after the status was learned.
    board().clearToolCalls();

    struct Case {
        int sw;
        int result;
        bool allDisabled;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 1, true}, Case{3, 1, true}, Case{4, 1, false}}) {
        // Starts as the opposite of the expected answer, so a call that returns 1 without storing
        // anything is caught.
        bool all = !c.allDisabled;
        EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, c.sw), c.result) << c.sw;
        EXPECT_EQ(all, c.allDisabled) << "switch " << c.sw;
    }
    bool all = false;
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 10), 0);
    // 0x000A covers switches 1 and 3, which have no enabled port. 0x0012 covers 1 and 4, and the
    // enabled port behind 4 is enough to make the answer false.
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableByGroup(&all, 0x000A), 1);
    EXPECT_TRUE(all);
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableByGroup(&all, 0x0012), 1);
    EXPECT_FALSE(all);
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableByGroup(nullptr, 0x1), 0);
    EXPECT_TRUE(optionsAsked().empty()) << "the status is learned once";
}

TEST_F(UsbPortStatus, AnUnreadableOptionCountsAsDisabledUntilItIsReadAgain) {
    emu::fwsetup::removeOption(board(), "USB Configuration/USB5");
    EXPECT_EQ(UsbPowerCtrl::GetAllUsbPortIsEnable(), 1);
    // The port is left out of the map instead of being stored as disabled. A missing entry counts
    // as disabled in the checks but can still be asked for again; a stored false would be final.
    EXPECT_EQ(gUsbPortStatus.count("USB5"), 0u);
    bool all = false;
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 4), 1);
    EXPECT_TRUE(all);
    // The firmware answers again: the next use asks for that port alone.
    emu::fwsetup::setOption(board(), "USB Configuration/USB5", 1);
    board().clearToolCalls();
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 4), 1);
    EXPECT_FALSE(all);
    EXPECT_EQ(optionsAsked(), (std::vector<std::string>{"USB Configuration/USB5"}));
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 4), 1);
    EXPECT_EQ(optionsAsked().size(), 1u) << "and keeps the answer";
}

TEST_F(UsbPortStatus, APortBehindTwoSwitchesKeepsItsFirstAnswer) {
    // P is recorded first for switch 1 and then for switch 0, next to Q. It is asked for only
    // once, and the answer then serves both switches.
    emu::setDmiPortConnectors(board(), {{"P", "SwNr-2"}, {"P", "SwNr-1"}, {"Q", "SwNr-1"}});
    emu::fwsetup::setOption(board(), "USB Configuration/P", 1);
    emu::fwsetup::setOption(board(), "USB Configuration/Q", 0);
    EXPECT_EQ(UsbPowerCtrl::GetAllUsbPortIsEnable(), 1);
    EXPECT_EQ(gUsbPortStatus.size(), 2u);
    EXPECT_EQ(optionsAsked(), (std::vector<std::string>{"USB Configuration/P", "USB Configuration/Q"}));
    bool all = true;
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 0), 1);
    // Q is disabled, but P on the same switch is enabled.
    EXPECT_FALSE(all);
}

TEST_F(UsbPortStatus, APortNameFromFirmwareIsOneArgumentWord) {
    // The quote, the command substitutions and the redirection would all be changed or run by a
    // shell. The name must reach the tool unaltered as part of a single argument.
    const std::string name = "P\"1 $(reboot); echo `id` > /tmp/x";
    emu::setDmiPortConnectors(board(), {{name, "SwNr-3"}});
    emu::fwsetup::setOption(board(), "USB Configuration/" + name, 1);
    EXPECT_EQ(UsbPowerCtrl::GetAllUsbPortIsEnable(), 1);
    std::vector<std::vector<std::string>> asked;
    for (const auto& call : board().toolCalls())
        if (call[0] == kTool && call.size() > 1 && call[1] == "GetOptionData") asked.push_back(call);
    EXPECT_EQ(
        asked,
        (std::vector<std::vector<std::string>>{{kTool, "GetOptionData", "USB Configuration/" + name, "NoCheck"}}));
    EXPECT_TRUE(gUsbPortStatus.at(name));
    int sw = -1;
    EXPECT_EQ(UsbPowerCtrl::GetUsbPowerCorrespondingSwitch(name.c_str(), &sw), 1);
    EXPECT_EQ(sw, 2);
}

TEST_F(UsbPower, WithoutPortsThereIsNoStatusToRead) {
    EXPECT_EQ(UsbPowerCtrl::GetAllUsbPortIsEnable(), 0);
    EXPECT_NE(board()
                  .readFile("/var/log/brivanta/log.txt")
                  .value_or("")
                  .find("[UsbPowerCtrl.cpp] : GetAllUsbPortIsEnable, No any supported Switch"),
              std::string::npos);
    bool all = false;
    // With no port behind the switch, no enabled one is found, so the answer is true. It does not
    // show that a port was checked.
    EXPECT_EQ(UsbPowerCtrl::IsAllUsbPortDisableBySwitch(&all, 0), 1);
    EXPECT_TRUE(all);
}

}  // namespace
