// The diagnostic page against a real guardservice: the service as a child
// of the test on an emulated failover board (a display on each port, each
// with its own EDID and CEC addresses), the page with the real service link
// in a probe process of uid 65534. Every step waits for its result; none
// judges how long it took.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include "emu/wmi_device.h"
#include "guardservice_test_support.h"

namespace {

constexpr uid_t kNobody = 65534;

// The probe as uid 65534, its input and output on pipes.
class Probe {
public:
    Probe() {
        int in[2], out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
        const std::string lsan = std::string("suppressions=") + PANELAPP_LSAN_SUPPRESSIONS;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::setenv("LSAN_OPTIONS", lsan.c_str(), 1);
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            const std::string id = std::to_string(kNobody);
            std::vector<std::string> args = {"setpriv", "--reuid=" + id, "--regid=" + id, "--clear-groups",
                                             DIAGNOSTIC_PROBE};
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }
    ~Probe() {
        if (input_ >= 0) ::close(input_);
        if (output_ >= 0) ::close(output_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    // The next output line ("" when none came within the patience).
    std::string line() {
        const auto until = std::chrono::steady_clock::now() + gstest::kPatience * 4;
        for (;;) {
            const size_t nl = buffer_.find('\n');
            if (nl != std::string::npos) {
                std::string l = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return l;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
            if (left.count() <= 0) return "";
            pollfd p{output_, POLLIN, 0};
            if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return "";
            char chunk[512];
            const ssize_t n = ::read(output_, chunk, sizeof chunk);
            if (n <= 0) return "";
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }
    // Sends one command and collects its answer's key-value lines.
    std::map<std::string, std::string> ask(const std::string& command) {
        const std::string text = command + "\n";
        if (::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return {};
        std::map<std::string, std::string> answer;
        for (std::string l = line(); !l.empty() && l != "done"; l = line()) {
            const size_t tab = l.find('\t');
            if (tab != std::string::npos) answer[l.substr(0, tab)] = l.substr(tab + 1);
        }
        return answer;
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
};

class DiagnosticEndToEnd : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        gstest::installProgramFolder(board());
        gstest::setBiosVersion(board(), "KYBM1.0.12");
        // Tell the two displays apart by their CEC addresses too.
        emu::wmi::update(board(), [](emu::wmi::State& s) {
            s.ports[0].physicalAddress = {0x10, 0x00};
            s.ports[0].logicalAddress = 4;
            s.ports[1].physicalAddress = {0x21, 0x00};
            s.ports[1].logicalAddress = 8;
            s.shownPort = 1;
        });
    }
};

TEST_F(DiagnosticEndToEnd, ThePageRunsItsCommandsThroughTheService) {
    gstest::ServiceProcess service(board());
    ASSERT_TRUE(gstest::waitForLog(board(), "End"));
    Probe probe;
    ASSERT_EQ(probe.line(), "ready 65534");

    auto visit = probe.ask("visit");
    ASSERT_EQ(visit["answered"], "yes");
    EXPECT_EQ(visit["ports"], "HDMI Port 1;HDMI Port 2");
    EXPECT_EQ(visit["connected"], "HDMI_p1,HDMI_p2");
    EXPECT_EQ(visit["count"], "2");

    auto edid = probe.ask("run 1 1");  // Get EDID information, HDMI Port 2
    ASSERT_EQ(edid["answered"], "yes");
    EXPECT_EQ(edid["readable"], "Product Name    : EMU DISPLAY 2|Serial Number    : 1002|Manufacturer ID    : EMU");
    EXPECT_EQ(edid["status"], "No Error");

    auto address = probe.ask("run 0 1");
    ASSERT_EQ(address["answered"], "yes");
    EXPECT_EQ(address["readable"], "HDMI display's physical address: 2.1.0.0|HDMI display's logical address: 8");
    EXPECT_EQ(address["status"], "No Error");

    auto input = probe.ask("run 3 1");  // Set input to system connection, HDMI Port 2
    ASSERT_EQ(input["answered"], "yes");
    EXPECT_EQ(input["toasts"], "Applied successfully.");
    EXPECT_EQ(input["status"], "");
    EXPECT_EQ(emu::wmi::state(board()).shownPort, 2);

    emu::wmi::injectStatus(board(), emu::wmi::kEdid, 228);
    auto refused = probe.ask("run 1 1");
    ASSERT_EQ(refused["answered"], "yes");
    EXPECT_EQ(refused["status"], "Invalid Parameter");
    EXPECT_EQ(refused["readable"], "");
    EXPECT_EQ(refused["toasts"], "");

    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

}  // namespace
