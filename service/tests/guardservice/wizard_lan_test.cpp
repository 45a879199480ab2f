// The wizard link as a host on the device's LAN meets it: the link has no
// authentication, so what such a host sends must neither stall the main
// thread (which re-arms the watchdog and answers the loopback link) nor
// leave files behind that the next start rejects.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "emu/wdt_device.h"
#include "guardservice_test_support.h"

namespace gstest {
namespace {

using namespace std::chrono_literals;

class WizardLanTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(makeLanAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
        installProgramFolder(board());
        setBiosVersion(board(), "KYBM1.0.12");
    }
    std::string working(const std::string& name) const {
        return board().readFile(programDir() + "/" + name).value_or(std::string());
    }
    // A wizard on a second host of the LAN (other_) and one at the device's
    // LAN address (wizard_), then the service started and the link up for
    // the host's wizard.
    void startWithTwoWizards() {
        host_.emplace();
        ASSERT_TRUE(host_->ok());
        other_ = host_->wizardEnd();
        wizard_ = lanWizardEnd();
        ASSERT_TRUE(other_);
        service_.emplace(board());
        ASSERT_TRUE(waitForLog(board(), "End"));
        ASSERT_TRUE(wizardLinkUp(*other_));
    }
    // Ended in the order a test's own locals would be, before the board.
    void TearDown() override {
        service_.reset();
        wizard_.reset();
        other_.reset();
        host_.reset();
        BoardTest::TearDown();
    }

    std::optional<LanHost> host_;
    std::unique_ptr<UdpEnd> other_;
    std::unique_ptr<UdpEnd> wizard_;
    std::optional<ServiceProcess> service_;
};

std::vector<char> text(const std::string& s) { return {s.begin(), s.end()}; }

// Four pairs of display ids from a second host on the LAN (a namespace of
// its own): each secondary id waits 5 s before the EDID reads, longer than
// the 4 s watchdog. The wait holds no thread: the loopback link answers
// throughout, the watchdog is re-armed, and the records are those of the
// last pair once its reads ran.
TEST_F(WizardLanTest, DisplayIdsHoldNeitherTheWatchdogNorTheLoopbackLink) {
    writeAdvanced(board(), 0, 1, 4);
    auto desktop = desktopEnd();
    LanHost host;
    ASSERT_TRUE(host.ok());
    auto lan = host.wizardEnd();
    ASSERT_TRUE(lan);
    // The sender's address is not the device's: no socket here can take it.
    const int probe = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in other{};
    other.sin_family = AF_INET;
    other.sin_addr.s_addr = htonl(kSecondHostAddress);
    EXPECT_NE(::bind(probe, reinterpret_cast<sockaddr*>(&other), sizeof other), 0);
    ::close(probe);
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(emu::wdt::state(board()).running);
    ASSERT_TRUE(wizardLinkUp(*lan));

    int32_t sequence = 1;
    for (int pair = 1; pair <= 4; ++pair) {
        lan->send(int32_t(0x90000003u), text("P" + std::to_string(pair)), ++sequence);
        lan->send(int32_t(0x90000005u), text("S" + std::to_string(pair)), ++sequence);
    }
    int answered = 0;
    while (answered < 8 && lan->next(10s)) ++answered;
    EXPECT_EQ(answered, 8);

    // Five answers a second for twelve seconds: two and more of the waits.
    auto slowest = 0ms;
    int probes = 0;
    for (int round = 0; round < 60; ++round, ++probes) {
        const auto sent = std::chrono::steady_clock::now();
        desktop->send(0x10000004);
        ASSERT_TRUE(desktop->waitFor(0x10000004)) << "round " << round;
        slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - sent));
        std::this_thread::sleep_for(200ms);
    }
    // A held main thread answers 5 s late; a machine five times slower
    // than a quiet one, well under half that.
    EXPECT_EQ(probes, 60);
    EXPECT_LT(slowest, 2500ms);
    EXPECT_EQ(wouldResets(board()), 0);
    EXPECT_TRUE(emu::wdt::state(board()).running);

    EXPECT_TRUE(eventually(
        [&] {
            const std::string edid = working("EDID.settings.xml");
            return edid.find("EDID=\"P4\"") != std::string::npos && edid.find("EDID=\"S4\"") != std::string::npos;
        },
        120s))
        << working("EDID.settings.xml");
    EXPECT_EQ(wouldResets(board()), 0);
    expectCleanStop(service);
}

// A host's secondary display id starts the 5 s wait before the EDID
// reads: that host's later commands wait for the reads, a wizard on
// another address is not held by them. Seen in the order the states are
// acted on: the host's state, posted first, comes after the wizard's.
TEST_F(WizardLanTest, OneHostsEdidWaitHoldsOnlyItsOwnLaterCommands) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoWizards());
    auto& other = other_;
    auto& wizard = wizard_;
    ServiceProcess& service = *service_;

    int32_t sequence = 10;
    other->send(int32_t(0x90000003u), text("P-OTHER"), ++sequence);
    other->send(int32_t(0x90000005u), text("S-OTHER"), ++sequence);
    other->send(int32_t(0x90000006u), intPayload(5), ++sequence);
    int answered = 0;
    while (answered < 3 && other->next(10s)) ++answered;
    ASSERT_EQ(answered, 3);
    wizard->send(int32_t(0x90000006u), intPayload(7), ++sequence);
    const auto answer = wizard->waitFor(int32_t(0x90000006u));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 1);

    const auto at = [&](const std::string& text) { return logIndex(board(), text); };
    ASSERT_TRUE(eventually([&] { return at("Setting KYB Configuration State to [5]") >= 0; }, 60s));
    const int secondary = at("Secondary Edid  - [S-OTHER] set to WMI Controller");
    const int wizardState = at("Setting KYB Configuration State to [7]");
    const int otherState = at("Setting KYB Configuration State to [5]");
    EXPECT_GE(secondary, 0);
    EXPECT_GT(wizardState, secondary);
    EXPECT_GT(otherState, wizardState);
    expectCleanStop(service);
}

// A wizard's secondary display id that arrives while another host's
// secondary id holds the EDID reads back is held as well: the wizard's
// later state is acted on only once the reads are queued, not before.
TEST_F(WizardLanTest, AWizardsSecondaryIdDuringAnotherHostsWaitHoldsItsLaterCommands) {
    ASSERT_NO_FATAL_FAILURE(startWithTwoWizards());
    auto& other = other_;
    auto& wizard = wizard_;
    ServiceProcess& service = *service_;

    int32_t sequence = 10;
    other->send(int32_t(0x90000003u), text("P-OTHER"), ++sequence);
    other->send(int32_t(0x90000005u), text("S-OTHER"), ++sequence);
    int answered = 0;
    while (answered < 2 && other->next(10s)) ++answered;
    ASSERT_EQ(answered, 2);
    ASSERT_TRUE(waitForLog(board(), "Secondary Edid  - [S-OTHER] set to WMI Controller"));
    wizard->send(int32_t(0x90000005u), text("S-WIZARD"), ++sequence);
    ASSERT_TRUE(wizard->waitFor(int32_t(0x90000005u)));
    wizard->send(int32_t(0x90000006u), intPayload(7), ++sequence);
    const auto answer = wizard->waitFor(int32_t(0x90000006u));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 1);

    const auto at = [&](const std::string& text) { return logIndex(board(), text); };
    ASSERT_TRUE(eventually([&] { return at("Setting KYB Configuration State to [7]") >= 0; }, 60s));
    const int wizardId = at("Secondary Edid  - [S-WIZARD] set to WMI Controller");
    const int reads = at("EDID reads of both ports queued");
    const int wizardState = at("Setting KYB Configuration State to [7]");
    EXPECT_GE(wizardId, 0);
    EXPECT_GT(reads, wizardId);
    EXPECT_GT(wizardState, reads);
    expectCleanStop(service);
}

// Commands from the desktop's loopback end and from a LAN host, every
// 2 ms, each one a settings write: SIGTERM still stops the service (the
// watchdog switched off first) while the flood goes on.
TEST_F(WizardLanTest, SigtermEndsTheServiceDuringAFlood) {
    writeAdvanced(board(), 0, 1, 30);
    auto desktop = desktopEnd();
    auto lan = lanWizardEnd();
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(wizardLinkUp(*lan));

    std::vector<char> table(76, '\0');
    std::fill(table.begin() + 8, table.begin() + 40, 'a');
    std::fill(table.begin() + 41, table.begin() + 73, 'b');
    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread flood([&] {
        const auto until = std::chrono::steady_clock::now() + 60s;
        for (int i = 0; i < 30000 && !stop && std::chrono::steady_clock::now() < until; ++i) {
            desktop->send(0x30000002, advancedBlock(0, 1, 30));
            lan->send(int32_t(0x90000009u), table, 5000 + i);
            lan->send(int32_t(0x90000006u), intPayload(9), 5000 + i);
            ++rounds;
            std::this_thread::sleep_for(2ms);
        }
    });
    // Two seconds of it at least (a thousand rounds), then the stop.
    const bool flooding = eventually([&] { return rounds.load() >= 1000; }, 60s);
    const bool armed = emu::wdt::state(board()).running;
    const auto asked = std::chrono::steady_clock::now();
    service.signal(SIGTERM);
    // The stop is acted on when the watchdog goes off; what follows is the
    // process's own exit (long under the sanitizers on a busy machine).
    const bool acted = eventually([&] { return !emu::wdt::state(board()).running; }, 60s);
    const auto took = std::chrono::steady_clock::now() - asked;
    const auto status = service.wait();
    const int roundsAtExit = rounds.load();
    stop = true;
    flood.join();
    ASSERT_TRUE(flooding);
    ASSERT_TRUE(armed);
    EXPECT_EQ(status, 0);
    // The flood was still going when the service ended.
    EXPECT_LT(roundsAtExit, 30000);
    // An unbounded backlog holds the stop for tens of seconds; a machine
    // five times slower than a quiet one acts on it within a few.
    ASSERT_TRUE(acted);
    EXPECT_LT(took, 5s) << std::chrono::duration_cast<std::chrono::milliseconds>(took).count() << " ms";
    EXPECT_EQ(wouldResets(board()), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

}  // namespace
}  // namespace gstest
