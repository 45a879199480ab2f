// The wizard link against a LAN host that floods it from forty source
// addresses: port operations, primary display ids, states and pair tables
// every 2 ms. All senders together are held to the ceiling, a wizard on
// another address that starts during the flood is answered as it resends
// (every 500 ms, as the wizard does) and its commands are acted on, and
// the log grows by lines once a second, not per datagram.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "guardservice_test_support.h"
#include "PFOWizardTool/sender_rate_limit.h"

namespace gstest {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kFirstFloodAddress = 0x0A000064;  // 10.0.0.100 and on
constexpr int kFloodAddresses = 40;

class WizardFloodTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(makeLanAddress()) << "needs a network namespace of its own (boardemu-nsrun)";
        installProgramFolder(board());
        setBiosVersion(board(), "KYBM1.0.12");
        writeAdvanced(board(), 0, 1, 30);
    }
    std::uintmax_t logBytes() const {
        std::uintmax_t n = 0;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(board().root() + programDir() + "/logs", ec))
            if (e.is_regular_file(ec)) n += e.file_size(ec);
        return n;
    }
    int linesWith(const std::string& part) const {
        int n = 0;
        for (const auto& l : serviceLog(board())) n += l.text.find(part) != std::string::npos;
        return n;
    }
};

std::vector<char> header(int32_t id, int32_t sequence, const std::vector<char>& payload) {
    std::vector<char> d(12 + payload.size());
    const int32_t h[3] = {id, sequence, int32_t(payload.size())};
    std::memcpy(d.data(), h, sizeof h);
    std::copy(payload.begin(), payload.end(), d.begin() + 12);
    return d;
}

TEST_F(WizardFloodTest, ManyAddressesStayUnderTheCeilingAndAWizardIsAnsweredAndActedOn) {
    LanHost host;
    ASSERT_TRUE(host.ok());
    std::vector<int> flooders;
    struct Close {
        std::vector<int>& fds;
        ~Close() {
            for (int fd : fds) ::close(fd);
        }
    } close{flooders};
    for (int i = 0; i < kFloodAddresses; ++i) {
        ASSERT_TRUE(host.addAddress(kFirstFloodAddress + uint32_t(i)));
        flooders.push_back(host.udpSocket(kFirstFloodAddress + uint32_t(i)));
        ASSERT_GE(flooders.back(), 0);
    }
    auto wizard = host.wizardEnd();
    ASSERT_TRUE(wizard);
    auto probe = lanWizardEnd();  // tells when the link is up, from the device's own address
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    ASSERT_TRUE(wizardLinkUp(*probe));

    // What the flood sends, in turn from each address.
    std::vector<char> table(76, '\0');
    std::fill(table.begin() + 8, table.begin() + 40, 'a');
    std::fill(table.begin() + 41, table.begin() + 73, 'b');
    const std::string id = "FLOOD";
    const std::vector<std::vector<char>> datagrams = {
        header(int32_t(0x90000001u), 1, intPayload(0)),
        header(int32_t(0x90000003u), 2, std::vector<char>(id.begin(), id.end())),
        header(int32_t(0x90000006u), 3, intPayload(1)),
        header(int32_t(0x90000009u), 4, table),
    };
    sockaddr_in device{};
    device.sin_family = AF_INET;
    device.sin_port = htons(9088);
    device.sin_addr.s_addr = htonl(kLanAddress);

    const int acceptedBefore = linesWith("Receiving P2P Message ID");
    const auto logBefore = logBytes();
    std::atomic<bool> stop{false};
    std::atomic<int> turns{0};
    const auto started = std::chrono::steady_clock::now();
    std::thread flood([&] {
        for (int turn = 0; turn < 7000 && !stop; ++turn) {
            const int fd = flooders[size_t(turn % kFloodAddresses)];
            for (const auto& d : datagrams)
                ::sendto(fd, d.data(), d.size(), 0, reinterpret_cast<const sockaddr*>(&device), sizeof device);
            ++turns;
            std::this_thread::sleep_for(2ms);
        }
    });
    struct Join {
        std::atomic<bool>& stop;
        std::thread& t;
        void now() {
            stop = true;
            if (t.joinable()) t.join();
        }
        ~Join() { now(); }
    } join{stop, flood};

    // Three seconds into the flood the wizard starts: five states, each
    // sent again every 500 ms until it is answered, a second apart.
    std::this_thread::sleep_for(3s);
    // From here on the flood is steady (the ceiling's burst is spent).
    const auto steadyLog = logBytes();
    const auto steadyFrom = std::chrono::steady_clock::now();
    auto slowest = 0ms;
    int answered = 0;
    for (int command = 0; command < 5; ++command) {
        const int32_t sequence = 500 + command;
        const auto first = std::chrono::steady_clock::now();
        bool got = false;
        for (int send = 0; send < 20 && !got; ++send) {
            wizard->send(int32_t(0x90000006u), intPayload(3), sequence);
            const auto until = std::chrono::steady_clock::now() + 500ms;
            while (!got && std::chrono::steady_clock::now() < until) {
                const auto r = wizard->next(50ms);
                got = r && r->code == int32_t(0x90000006u) && r->sequence == sequence && r->status == 1;
            }
        }
        if (!got) continue;
        ++answered;
        slowest = std::max(slowest, std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - first));
        std::this_thread::sleep_for(1s);
    }
    join.now();
    const auto ended = std::chrono::steady_clock::now();
    const auto steadyGrown = logBytes() - steadyLog;
    const double seconds = std::chrono::duration<double>(ended - started).count();
    const double steadySeconds = std::chrono::duration<double>(ended - steadyFrom).count();
    // The flood ran the whole time (a turn every 2 ms at best).
    EXPECT_GT(turns.load(), 1000);
    EXPECT_EQ(answered, 5);
    // At its second send, on a quiet machine; a loaded one may need a third.
    EXPECT_LT(slowest, 1500ms) << slowest.count() << " ms";
    EXPECT_TRUE(eventually([&] { return linesWith("Setting KYB Configuration State to [3]") > 0; }, 60s));

    // The ceiling with its burst and a second's debt, over the whole time.
    const int accepted = linesWith("Receiving P2P Message ID") - acceptedBefore;
    EXPECT_LE(accepted, wizard::SenderRateLimit::kCeilingBurst +
                            int((seconds + 2) * wizard::SenderRateLimit::kCeilingPerSecond))
        << "in " << seconds << " s";
    // A line a second for what the limit dropped.
    EXPECT_LE(linesWith("Wizard commands from"), int(seconds) + 2);
    // Under 1 MiB a minute while it is steady, and the ceiling's burst on top
    // (at most 100 commands, the lines of each well under 2 KiB).
    EXPECT_LT(double(steadyGrown), steadySeconds * 1048576.0 / 60)
        << steadyGrown << " bytes in " << steadySeconds << " s";
    const auto grown = logBytes() - logBefore;
    EXPECT_LT(double(grown), seconds * 1048576.0 / 60 + wizard::SenderRateLimit::kCeilingBurst * 2048.0)
        << grown << " bytes in " << seconds << " s";

    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

}  // namespace
}  // namespace gstest
