// guardservice's stop: the watchdog switched off before the process ends,
// kept alive until then, and no thread left calling what is gone.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <thread>

#include "emu/shutdown.h"
#include "emu/wdt_device.h"
#include "guardservice_test_support.h"
#include "platform/files.h"
#include "platform/host.h"

namespace gstest {
namespace {

constexpr long long kSecond = 1000000000LL;

class StopTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        installProgramFolder(board());
    }
    std::vector<unsigned> requestNumbers() const {
        std::vector<unsigned> out;
        for (const auto& call : emu::wdt::requests(board())) out.push_back(static_cast<unsigned>(call.code & 0xff));
        return out;
    }
    int events(const std::string& prefix) const {
        emu::wdt::state(board());  // a missed deadline is recorded when looked at
        const auto all = board().events();
        return static_cast<int>(
            std::count_if(all.begin(), all.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }
};

TEST_F(StopTest, SigtermStopsTheKeptWatchdogBeforeTheExit) {
    setBiosVersion(board(), "KYBM4.0.02");
    writeAdvanced(board(), 0, 1, 10);
    auto desktop = desktopEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(emu::wdt::state(board()).running);

    // Three periods and more on the board's clock: each re-arm (8 s for a
    // 10 s timeout) brings a keep-alive before the deadline.
    for (int i = 0; i < 5; ++i) {
        const int before = events("tavriwdt keepalive");
        board().advanceClock(8 * kSecond);
        ASSERT_TRUE(eventually([&] { return events("tavriwdt keepalive") > before; })) << "period " << i;
        // The main thread re-arms after the keep-alive; a version answer
        // from the same thread shows it has, before the clock moves again.
        desktop->send(0x10000004);
        ASSERT_TRUE(desktop->waitFor(0x10000004));
    }
    EXPECT_EQ(events("would-reset"), 0);

    emu::wdt::clearRequests(board());
    service.signal(SIGTERM);
    ASSERT_EQ(service.wait(), 0);
    const auto numbers = requestNumbers();
    // Acquire, stop, release, in that order, and nothing left running.
    auto acquire = std::find(numbers.begin(), numbers.end(), unsigned(emu::wdt::kAcquire));
    ASSERT_NE(acquire, numbers.end());
    auto stop = std::find(acquire, numbers.end(), unsigned(emu::wdt::kStop));
    ASSERT_NE(stop, numbers.end());
    EXPECT_NE(std::find(stop, numbers.end(), unsigned(emu::wdt::kRelease)), numbers.end());
    EXPECT_FALSE(emu::wdt::state(board()).running);
    EXPECT_FALSE(emu::wdt::state(board()).acquired);
    EXPECT_EQ(events("would-reset"), 0);
    const auto log = serviceLog(board());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().text, "Service stopped");
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

// SIGTERM at different moments while the alive thread sends, the WMI worker
// runs its calls and a desktop WMI call waits for its turn: every run ends
// with status 0 and without a sanitizer report.
TEST_F(StopTest, SigtermWhileNoticesAndWmiResultsAreInFlight) {
    setBiosVersion(board(), "KYBM1.0.12");
    writeAdvanced(board(), 0, 1, 10);
    for (int run = 0; run < 4; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        std::filesystem::remove_all(board().root() + programDir() + "/logs");
        auto desktop = desktopEnd();
        ServiceProcess service(board());
        ASSERT_TRUE(waitForLog(board(), "End"));
        // A desktop hot-plug query; its answer comes from the WMI worker.
        std::vector<char> call(8, 0);
        const int32_t method = 203;
        std::memcpy(call.data(), &method, 4);
        call[4] = 1;
        desktop->send(0x50000001, call);
        for (int notice = 0; notice < run; ++notice) ASSERT_TRUE(desktop->waitFor(0x50000002));
        if (run == 3) {
            ASSERT_TRUE(desktop->waitFor(0x50000001, std::chrono::seconds(60)));
        }
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);
        EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
        const auto log = serviceLog(board());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, "Service stopped");
        EXPECT_FALSE(emu::wdt::state(board()).running);
    }
}

// The wizard asks for persistent display mode: the WMI worker's display-mode
// change (506) succeeds, and the watchdog is off before the restart.
TEST_F(StopTest, ADisableRequestFromTheWmiWorkerStopsTheWatchdogBeforeTheRestart) {
    setBiosVersion(board(), "KYBM1.0.12");
    writeAdvanced(board(), 0, 1, 30);
    auto wizard = wizardEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(emu::wdt::state(board()).running);
    ASSERT_TRUE(wizardLinkUp(*wizard));
    wizard->send(int32_t(0x90000001u), intPayload(4), 1);  // persistent display on
    ASSERT_TRUE(eventually([&] { return emu::shutdown::scheduled(board()).has_value(); }, std::chrono::seconds(90)));
    EXPECT_EQ(emu::shutdown::scheduled(board()), "reboot now");
    const auto numbers = requestNumbers();
    EXPECT_NE(std::find(numbers.begin(), numbers.end(), unsigned(emu::wdt::kStop)), numbers.end());
    EXPECT_FALSE(emu::wdt::state(board()).running);
    EXPECT_TRUE(logged(board(), "SUCCESS - Able to execute Display emulation mode by SW call"));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

// The desktop's settings change (watchdog on, 77 s) at or right after the
// start, and SIGTERM right behind it: whatever the keeper took is in the
// file and answered before the service ends. The file names this change
// exactly when the keeper said it took it, and then the desktop has its
// answer with status 1.
TEST_F(StopTest, ASettingsChangeJustBeforeAStopIsStoredAndAnswered) {
    setBiosVersion(board(), "KYBM1.0.12");
    const struct {
        const char* name;
        const char* sentAt;  // the log line after which the change is sent
        int stopAfterMs;
    } cases[] = {
        {"at the start, stop 200 ms on", "Start", 200},
        {"after the start, stop 200 ms on", "End", 200},
        {"after the start, stop at once", "End", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(board().root() + programDir() + "/logs");
        // Both display ids stored: the start's EDID reads wait their 5 s.
        board().writeFile(programDir() + "/EDID.settings.xml",
                          "<EDIDInfo><Detail manufacture_name=\"ACM\" EDID=\"PANEL-1\"/><Detail "
                          "manufacture_name=\"ACM\" EDID=\"PANEL-2\"/></EDIDInfo>\n");
        writeAdvanced(board(), 0, 0, 30);
        auto desktop = desktopEnd();
        ServiceProcess service(board());
        ASSERT_TRUE(waitForLog(board(), c.sentAt));
        desktop->send(0x30000002, advancedBlock(1, 1, 77));
        std::this_thread::sleep_for(std::chrono::milliseconds(c.stopAfterMs));
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);
        const std::string file = board().readFile(programDir() + "/Advanced.settings.xml").value_or("");
        const bool stored = file.find("TimeOutValue=\"77\"") != std::string::npos &&
                            file.find("EnableWDT=\"1\"") != std::string::npos;
        const auto lines = serviceLog(board());
        const bool taken = std::any_of(lines.begin(), lines.end(), [](const LogLine& l) {
            return l.text.find("Status of Advance Setting change [ true ]") != std::string::npos;
        });
        EXPECT_EQ(stored, taken) << file;
        std::optional<Reply> answer;
        if (taken) answer = desktop->waitFor(0x30000002, std::chrono::seconds(5));
        if (taken) {
            ASSERT_TRUE(answer) << "taken and stored, but not answered";
            EXPECT_EQ(answer->status, 1);
        }
        // The stop still ends with the watchdog off.
        EXPECT_FALSE(emu::wdt::state(board()).running);
        const auto log = serviceLog(board());
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().text, "Service stopped");
        EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
    }
}

// A reader (any local user may open the file) holds the advanced settings'
// own lock when the desktop's change (watchdog on, 77 s) comes: it is taken
// at once, armed and stored. SIGTERM follows at once or a little later: the
// stop switches the watchdog off in memory and on the device, and nothing
// writes that to the file, which keeps the operator's watchdog on with 77 s
// for the next start.
TEST_F(StopTest, AStopAfterAChangeMeetingAReaderLeavesTheOperatorsWatchdogInTheFile) {
    setBiosVersion(board(), "KYBM4.0.02");
    const std::string file = programDir() + "/Advanced.settings.xml";
    for (int stopAfterMs : {0, 150, 300}) {
        SCOPED_TRACE(stopAfterMs);
        std::filesystem::remove_all(board().root() + programDir() + "/logs");
        writeAdvanced(board(), 0, 1, 30);
        auto desktop = desktopEnd();
        ServiceProcess service(board());
        ASSERT_TRUE(waitForLog(board(), "End"));
        ASSERT_TRUE(emu::wdt::state(board()).running);
        platform::UniqueFd reader(platform::host().open(file, O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader.valid());
        ASSERT_EQ(platform::host().flock(reader.get(), LOCK_SH), 0);

        emu::wdt::clearRequests(board());
        desktop->send(0x30000002, advancedBlock(1, 1, 77));
        const auto answer = desktop->waitFor(0x30000002, std::chrono::seconds(10));
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 1);
        const std::string stored = board().readFile(file).value_or("");
        EXPECT_NE(stored.find("TimeOutValue=\"77\""), std::string::npos) << stored;
        EXPECT_NE(stored.find("EnableWDT=\"1\""), std::string::npos) << stored;
        std::this_thread::sleep_for(std::chrono::milliseconds(stopAfterMs));
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);

        EXPECT_EQ(board().readFile(file).value_or(""), stored);
        bool armed = false;
        for (const auto& call : emu::wdt::requests(board())) {
            uint32_t timeout = 0;
            if ((call.code & 0xff) == emu::wdt::kReloadAndStart && call.record.size() >= 12)
                std::memcpy(&timeout, call.record.data() + 8, 4);
            armed = armed || timeout == 77u;
        }
        EXPECT_TRUE(armed);
        EXPECT_FALSE(emu::wdt::state(board()).running);
        EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
    }
}

}  // namespace
}  // namespace gstest
