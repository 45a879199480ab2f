// guardservice's start on the boards of its table and off it.
#include <signal.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <regex>

#include "emu/wdt_device.h"
#include "guardservice_test_support.h"

namespace gstest {
namespace {

// Runs the service as a process against an emulated board and judges its start from outside. Each
// board test sets the profile, BIOS version or device node first, because the service is started
// by constructing ServiceProcess. It then checks the exit status, the log, the flags in the
// dependency file and the messages that reach the desktop and wizard ends. Boards that end the
// start early are waited for without a signal, while running ones are stopped through a shared
// helper. One test needs no board and only reads the unit file's text.
constexpr const char* kNotSupported = "**********This platform is not supported**************";

class GuardServiceTest : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        installProgramFolder(board());
    }
    // A missing file reads as an empty string, so a lookup in it gives "" and not "0". A test that
    // expects "0" therefore also proves that the file was written.
    std::string dependencyFile() const {
        return board().readFile(programDir() + "/Dependency.settings.xml").value_or("");
    }
    std::string dependencyValue(const std::string& name) const {
        std::smatch m;
        // The match keeps iterators into this string, so it has to be a named local that lives
        // until the captured digits are copied out.
        const std::string text = dependencyFile();
        // The name goes into the pattern unescaped and unanchored, so it must hold no regex
        // metacharacters, and the first match in the file wins.
        if (!std::regex_search(text, m, std::regex(name + "=\"([0-9]+)\""))) return "";
        return m[1];
    }
    // SIGTERM, exit 0, the log's last line, no sanitizer report.
    void stopCleanly(ServiceProcess& service) {
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);
        const auto log = serviceLog(board());
        // Guards back() on an empty log. A fatal assertion leaves only this helper, so the calling
        // test carries on after it.
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, "Service stopped");
        EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
    }
};

class UnsupportedBoard : public GuardServiceTest {
protected:
    std::string profile() const override { return "model-01"; }  // BIOS outside the table
};

TEST_F(UnsupportedBoard, ExitsWithZeroAfterWritingTheFlagsAllOff) {
    ServiceProcess service(board());
    // No signal is sent: the service has to end by itself.
    EXPECT_EQ(service.wait(), 0);
    EXPECT_TRUE(logged(board(), kNotSupported, "Critical"));
    EXPECT_FALSE(logged(board(), "End"));
    const std::string text = dependencyFile();
    const std::regex off("=\"0\"");
    // Counts the matches between the first iterator and the default one, which marks the end. Six
    // flags off and one on would give 6 and fail here, and fail the next check too.
    EXPECT_EQ(std::distance(std::sregex_iterator(text.begin(), text.end(), off), std::sregex_iterator()), 7) << text;
    EXPECT_EQ(text.find("=\"1\""), std::string::npos) << text;
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

// The log folder is open to every user (the desktop program logs there
// too) but sticky, set on the folder alone through the platform layer.
TEST_F(UnsupportedBoard, LogFolderIsStickyAndWritableByAll) {
    board().mkdirs(programDir() + "/logs");
    // Mode 0600 differs from the folder's, so a change applied to the folder's contents would
    // show.
    board().writeFile(programDir() + "/logs/panelapp_Log_2026_01_01__00_00_00.txt", "x\n", 0600);
    ServiceProcess service(board());
    EXPECT_EQ(service.wait(), 0);
    struct stat st {};
    ASSERT_EQ(::stat((board().root() + programDir() + "/logs").c_str(), &st), 0);
    // The mask drops the file type bits; 01777 is the sticky bit 01000 plus 0777.
    EXPECT_EQ(st.st_mode & 07777, 01777u);
    ASSERT_EQ(::stat((board().root() + programDir() + "/logs/panelapp_Log_2026_01_01__00_00_00.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    for (const auto& call : board().toolCalls()) EXPECT_NE(call.front(), "chmod");
}

TEST(GuardServiceUnit, IsNeverEnabledAndRestartsOnlyOnFailure) {
    std::ifstream in(GUARDSERVICE_UNIT_FILE);
    std::stringstream text;
    text << in.rdbuf();
    const std::string unit = text.str();
    // The newlines on both sides demand a whole line, so a commented-out setting does not count. A
    // unit file that cannot be opened gives empty text and fails here.
    EXPECT_NE(unit.find("\nExecStart=" + programDir() + "/guardservice\n"), std::string::npos) << unit;
    EXPECT_NE(unit.find("\nRestart=on-failure\n"), std::string::npos) << unit;
    EXPECT_EQ(unit.find("Restart=always"), std::string::npos) << unit;
}

class FailoverBoardTest : public GuardServiceTest {
protected:
    std::string profile() const override { return "failover"; }
};

TEST_F(FailoverBoardTest, NoWatchdogNodeEndsTheStartWithoutCapabilityFlags) {
    std::filesystem::remove(board().root() + emu::wdt::kDevicePath);
    ServiceProcess service(board());
    EXPECT_EQ(service.wait(), 0);
    EXPECT_TRUE(logged(board(), "WDTDriver Is Not Available", "Critical"));
    EXPECT_FALSE(logged(board(), "End"));
    EXPECT_EQ(dependencyValue("DriverPresent"), "0");
    EXPECT_EQ(dependencyValue("PlayerFailoverCapability"), "0");
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

TEST_F(FailoverBoardTest, EmbeddedControllerWatchdogRunsWithoutKeeper) {
    setBiosVersion(board(), "KYBE1.0.03");
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    EXPECT_TRUE(logged(board(),
                       "Platform Capability PlayerFailover[0], Led[0], ServerMonitor[1], Advance[0], AlwaysWdt[1]"));
    EXPECT_EQ(dependencyValue("AlwaysWDT"), "1");
    // The desktop's watchdog-off request reaches nobody; the version answer
    // after it shows it was handled.
    desktop->send(0x30000006, advancedBlock(0, 0, 60));
    desktop->send(0x10000004);
    ASSERT_TRUE(desktop->waitFor(0x10000004));
    // Checked before the stop as well as after it, so a request caused by the desktop's message
    // can be told from one caused by the stop.
    EXPECT_TRUE(emu::wdt::requests(board()).empty());
    stopCleanly(service);
    EXPECT_TRUE(emu::wdt::requests(board()).empty());
}

// Every supported kind of board: the version answer, the alive notices
// (0 first, then 1), the capability line, and the wizard link only where
// player failover runs.
struct BoardRow {
    const char* bios;
    const char* capabilities;
    // Has to agree with the PlayerFailover digit in the capability text, as nothing derives one
    // from the other.
    bool failover;
};

// GoogleTest finds this by argument-dependent lookup and names the row by its BIOS in failure
// messages.
void PrintTo(const BoardRow& row, std::ostream* out) { *out << row.bios; }

class SupportedBoard : public GuardServiceTest, public ::testing::WithParamInterface<BoardRow> {
protected:
    // The same profile serves every row; only the BIOS version set in the test differs.
    std::string profile() const override { return "failover"; }
};

TEST_P(SupportedBoard, AnswersAndSendsAliveNotices) {
    const BoardRow row = GetParam();
    setBiosVersion(board(), row.bios);
    // Opened before the service starts, so the first alive notice, the one with 0, finds a
    // receiver.
    auto desktop = desktopEnd();
    auto wizard = wizardEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    EXPECT_TRUE(logged(board(), row.capabilities));

    auto first = desktop->waitFor(0x50000002);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->firstInt(), 0);
    auto second = desktop->waitFor(0x50000002);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->firstInt(), 1);

    desktop->send(0x10000004);
    auto version = desktop->waitFor(0x10000004);
    ASSERT_TRUE(version);
    // Compares the whole payload, so a trailing null byte would fail.
    EXPECT_EQ(std::string(version->payload.begin(), version->payload.end()), "5.0.0.4");

    // The desktop's failover switch acts only where failover runs.
    desktop->send(0x30000005, intPayload(1));
    // The version answer shows that the switch before it was handled, so a missing log line means
    // refused and not merely late.
    desktop->send(0x10000004);
    ASSERT_TRUE(desktop->waitFor(0x10000004));
    EXPECT_EQ(logged(board(), "Player Failover enabled from Application"), row.failover);

    if (row.failover) {
        ASSERT_TRUE(wizardLinkUp(*wizard));
        wizard->send(int32_t(0x90000008u), intPayload(1), 7);
        auto answer = wizard->waitFor(int32_t(0x90000008u));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->sequence, 7);
    } else {
        wizard->send(int32_t(0x90000008u), intPayload(1), 7);
        // Nobody listens on 9088: the version answer sent after shows the
        // service has had its chance.
        desktop->send(0x10000004);
        ASSERT_TRUE(desktop->waitFor(0x10000004));
        // Any message at all within the 200 ms fails, not just an answer to this command.
        EXPECT_FALSE(wizard->next(std::chrono::milliseconds(200)));
    }
    stopCleanly(service);
}

// The first five characters name each case, such as KYBM1. GoogleTest wants unique names without
// dots, so a second KYBM1 row would need a longer or different name.
INSTANTIATE_TEST_SUITE_P(
    Rows, SupportedBoard,
    ::testing::Values(
        BoardRow{"KYBM1.0.12", "Platform Capability PlayerFailover[1], Led[1], ServerMonitor[1], Advance[1], AlwaysWdt[0]",
                 true},
        BoardRow{"KYBM4.0.02", "Platform Capability PlayerFailover[0], Led[0], ServerMonitor[1], Advance[1], AlwaysWdt[0]",
                 false},
        BoardRow{"KYBA1.0.02", "Platform Capability PlayerFailover[0], Led[0], ServerMonitor[1], Advance[0], AlwaysWdt[1]",
                 false},
        BoardRow{"KYBE1.0.02", "Platform Capability PlayerFailover[0], Led[0], ServerMonitor[1], Advance[0], AlwaysWdt[1]",
                 false}),
    [](const auto& info) { return std::string(info.param.bios).substr(0, 5); });

}  // namespace
}  // namespace gstest
