// The board questions on the failover board: the BIOS version comes from
// the dmidecode stand-in, the HDMI port count from the emulated WMI device.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "board_fixture.h"
#include "emu/wmi_device.h"
#include "log_test_support.h"
#include "wmi/kyb_wmi_methods.h"

namespace {

// Runs the questions against the emulated failover board, whose BIOS id file, WMI state and
// recorded calls the tests change and read back.
class BoardChecks : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    // The WMI device is closed while the board still exists, then the base class takes the board
    // down.
    void TearDown() override {
        close_wmi_device();
        BoardTest::TearDown();
    }

    // No text removes the id file, which makes the tool fail; an empty text keeps the file and
    // gives a tool without output.
    void setBiosVersion(const std::optional<std::string>& text) {
        if (text)
            board().writeFile("/sys/class/dmi/id/bios_version", *text);
        else
            board().remove("/sys/class/dmi/id/bios_version");
    }
    // Counts the recorded device requests whose code matches the one built from this number; a
    // true comparison adds 1.
    int requestsOf(unsigned nr) {
        int n = 0;
        for (const auto& c : emu::wmi::requests(board())) n += c.code == emu::wmi::requestCode(nr);
        return n;
    }
};

// With status the device answers the port query with status 1; with ioctl the call itself fails
// with EIO.
enum class PortFault { none, status, ioctl };

// The fields up to fault set the board up; the rest are the expected answers, device requests and
// log text.
struct Case {
    const char* what;
    std::optional<std::string> bios;  // the id file; nullopt: none, the tool fails
    QList<QString> failoverList;
    // Matters only where the port count is asked for: the KYBM2 row has one port and still expects
    // failover.
    int portCount = 2;
    PortFault fault = PortFault::none;
    // Selectors 0, 1, 2, 4, 5 (3 is always true, others false).
    bool supported, failover, led, advanced, alwaysWdt;
    int wdtType = 0;
    // Total over all the questions of a row, not per question.
    int portQueries = 0;  // 204 requests at the device
    // Null leaves the log unchecked for that row.
    const char* logLine = nullptr;
};

// The code is the part before the first dot of the last line: "KYBM1.0.12" gives KYBM1. If that is
// in the failover list and its row has the two-ports flag, the device is asked once: one port
// gives no failover, two ports give failover. A failed query also gives none, even with two ports
// set, and leaves the other answers as they were.
TEST_F(BoardChecks, AnswersFollowTheBiosVersionAndTheFailoverList) {
    const QList<QString> mini{"KYBM1", "KYBM2"};
    // clang-format off
    const Case cases[] = {
        {"matched only in letter case", "kybm1.0.12\n", mini, 2, PortFault::none,
         false, false, false, false, false, 0, 0, "Platfrom is Not supported. Current Platform - kybm1"},
        {"listed, no two-ports flag: no port query", "KYBM2.1.00\n", mini, 1, PortFault::none,
         true, true, false, true, false, 0, 0, "PlayerFailover is supported. Current Platform -KYBM2"},
        {"not listed", "KYBM1.0.12\n", {"KYBM2"}, 2, PortFault::none,
         true, false, true, true, false, 0, 0, "PlayerFailover is not supported. Current Platform -KYBM1"},
        {"two-ports row, one port", "KYBM1.0.12\n", mini, 1, PortFault::none,
         true, false, true, true, false, 0, 1,
         "PlayerFailover is not supported. Current Platform KYBM1, hdmiPortNum 1"},
        {"two-ports row, two ports", "KYBM1.0.12\n", mini, 2, PortFault::none,
         true, true, true, true, false, 0, 1, "Current Platform KYBM1, hdmiPortNum 2"},
        {"two-ports row, the port query fails", "KYBM1.0.12\n", mini, 2, PortFault::status,
         true, false, true, true, false, 0, 1, "Hardware LED is supported. Current Platform - KYBM1"},
        {"two-ports row, the port query's ioctl fails", "KYBM1.0.12\n", mini, 2, PortFault::ioctl,
         true, false, true, true, false, 0, 1, nullptr},
        {"of two lines the last decides", "KYBM2.1.00\nKYBA1.0.3\n", mini, 2, PortFault::none,
         true, false, false, false, true, 0, 0, "ALWAYS ENABLE WDT is Enable. Current Platform - KYBA1"},
        {"of two lines the last decides, case and all", "KYBM1.0.12\nkyba1\n", mini, 2, PortFault::none,
         false, false, false, false, false, 0, 0, "Platfrom is Not supported. Current Platform - kyba1"},
        {"a line shorter than a code", "KYB\n", mini, 2, PortFault::none,
         false, false, false, false, false, 0, 0, "Hardware Watchdodg is KYBWDT. Current Platform - KYB"},
        {"no output", "", mini, 2, PortFault::none,
         false, false, false, false, false, 0, 0, "Platfrom is Not supported. Current Platform - "},
        {"a failing tool", std::nullopt, {"KYBM1", ""}, 2, PortFault::none,
         false, false, false, false, false, 0, 0, "Hardware Watchdodg is KYBWDT. Current Platform - "},
        {"the EC-watchdog row", "KYBE1.2.0\n", mini, 2, PortFault::none,
         true, false, false, false, true, 1, 0, "Hardware Watchdodg is Tesk EC. Current Platform - KYBE1"},
        {"the advanced-settings log line", "KYBE1.2.0\n", mini, 2, PortFault::none,
         true, false, false, false, true, 1, 0, "AdvanceSetting is NOT supported. Current Platform - KYBE1"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setBiosVersion(c.bios);
        // Faults of the row before are removed first, since the board is shared by all rows and a
        // leftover one would break the next port query.
        emu::wmi::clearFaults(board());
        emu::wmi::update(board(), [&](emu::wmi::State& s) { s.portCount = static_cast<uint8_t>(c.portCount); });
        if (c.fault == PortFault::status) emu::wmi::injectStatus(board(), emu::wmi::kPortProperty, 1);
        if (c.fault == PortFault::ioctl) emu::wmi::injectErrno(board(), emu::wmi::kPortProperty, EIO);

        const QList<QString> list = c.failoverList;
        KybWmiMethods wmi(nullptr, [list] { return list; });
        // Cleared after the setup and the constructor, so the counts below cover the questions
        // alone.
        emu::wmi::clearRequests(board());
        board().clearToolCalls();
        LogCapture log;

        EXPECT_EQ(wmi.CheckPlatformCapabilityWithBoardID(0), c.supported);
        EXPECT_EQ(wmi.CheckPlatformCapabilityWithBoardID(1), c.failover);
        EXPECT_EQ(wmi.CheckPlatformCapabilityWithBoardID(2), c.led);
        EXPECT_TRUE(wmi.CheckPlatformCapabilityWithBoardID(3));
        EXPECT_EQ(wmi.CheckPlatformCapabilityWithBoardID(4), c.advanced);
        EXPECT_EQ(wmi.CheckPlatformCapabilityWithBoardID(5), c.alwaysWdt);
        // -1 and 6 lie just outside the selectors 0 to 5 and must be answered with false.
        EXPECT_FALSE(wmi.CheckPlatformCapabilityWithBoardID(-1));
        EXPECT_FALSE(wmi.CheckPlatformCapabilityWithBoardID(6));
        EXPECT_EQ(wmi.GetPlatformWdtDriverTypeWithBoardID(), c.wdtType);

        EXPECT_EQ(requestsOf(emu::wmi::kPortProperty), c.portQueries);
        // Every question reads the BIOS version anew.
        EXPECT_EQ(board().toolCalls().size(), 9u);
        // Nine calls are eight capability questions, the two out of range and the constant
        // selector 3 included, plus one for the driver type.
        for (const auto& call : board().toolCalls())
            EXPECT_EQ(call, (std::vector<std::string>{"dmidecode", "-s", "bios-version"}));
        if (c.logLine) {
            EXPECT_TRUE(log.has(c.logLine)) << log.lines().join('\n').toStdString();
        }
        // The next row changes the device's state and faults, so it begins without a device left
        // open by this one.
        close_wmi_device();
    }
}

// One object is asked before and after the id file changes. KYBE1 gives driver type 1 and no
// advanced settings, KYBM3 gives type 0 and advanced settings; a version remembered from the first
// question would fail the second pair.
TEST_F(BoardChecks, TheBiosVersionIsReadForEachQuestion) {
    KybWmiMethods wmi(nullptr, [] { return QList<QString>{}; });
    setBiosVersion("KYBE1.2.0\n");
    EXPECT_EQ(wmi.GetPlatformWdtDriverTypeWithBoardID(), 1);
    EXPECT_FALSE(wmi.CheckPlatformCapabilityWithBoardID(4));
    setBiosVersion("KYBM3.0.1\n");
    EXPECT_EQ(wmi.GetPlatformWdtDriverTypeWithBoardID(), 0);
    EXPECT_TRUE(wmi.CheckPlatformCapabilityWithBoardID(4));
}

// The reader's text goes through the same evaluation as the tool's output. KYBE1 gets failover
// here because the injected list names it, while the table's KYBE1 rows, with a list that lacks
// it, expect none. The empty call record shows that dmidecode wasn't run.
TEST_F(BoardChecks, AnInjectedReaderReplacesTheTool) {
    KybWmiMethods wmi([] { return std::string("KYBE1\n"); }, [] { return QList<QString>{"KYBE1"}; });
    EXPECT_TRUE(wmi.CheckPlatformCapabilityWithBoardID(1));
    EXPECT_EQ(wmi.GetPlatformWdtDriverTypeWithBoardID(), 1);
    EXPECT_TRUE(board().toolCalls().empty());
}

}  // namespace
