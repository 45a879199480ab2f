// scenario_device HOST_NETNS HOST_PID INDEX BOARD BUILD [SHOTS]
//
// One device of the two-device scenario and its supervisor. Runs in network,
// mount, UTS and IPC namespaces of its own (boardemu-nsrun --uts, with the
// device's host name), checks that it is neither the host PC's namespace nor
// any other than a fresh one (only "lo"), then adds a veth pair: "enp1s0"
// here with 10.200.0.(10+INDEX)/24, fd42:200::(10+INDEX)/64 and the
// multicast route, "scdevINDEX" handed to the host PC's namespace, which
// joins it to its bridge.
//
// It then starts the device's daemons on BOARD as its children, from the
// build folder BUILD: boardlinkd, boardctld and guardservice. A reboot is
// the board's `shutdown` stand-in recording a call: the daemons are stopped
// with SIGTERM (in the reverse order) and started again on the same tree.
// With SHOTS, panelapp runs too, as uid 65534 under a virtual X server of its
// own, in the screenshot mode that serves requests in SHOTS; it is not
// rebooted (a board's desktop session would be, but the page must follow
// the service's restart as it stands).
//
// Lines on stdout, one event each: "ready ADDRESS", "boot N" (the daemons
// started for the N-th time), "reboot N" (the N-th shutdown call seen),
// "died NAME STATUS" (a daemon ended by itself), "stopped OK|FAILED" at the
// end. SIGTERM ends the run: panelapp first (told through SHOTS), then the
// daemons. Exit 0 when every daemon stopped with status 0 each time.
// Exits 3 when not in a fresh namespace, 5 when `ip` fails, 6 when the link
// never comes up.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "common/settings_file.h"
#include "emu/board.h"
#include "pair_netns.h"

namespace {

using namespace std::chrono_literals;

volatile sig_atomic_t g_stop = 0;

void onTerm(int) { g_stop = 1; }

void say(const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// A child with its own argument vector, environment additions and working
// folder; stdout to /dev/null, stderr appended to a file.
pid_t startChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd,
                 const std::string& errFile) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    ::setsid();
    for (const auto& e : env) ::putenv(const_cast<char*>(e.c_str()));
    const int out = ::open("/dev/null", O_WRONLY);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 || ::chdir(cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(args[0], args.data());
    ::_exit(127);
}

// Waits for a child to end, at most `bound`; its wait status, or -1 when it
// had to be killed.
int reap(pid_t pid, std::chrono::milliseconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(10ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

bool fileHas(const std::string& path, const std::string& text) {
    std::ifstream in(path);
    const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

class Device {
public:
    Device(emu::Board board, std::string build) : board_(std::move(board)), build_(std::move(build)) {}

    // The daemons in start order; the bridge takes registrations before the
    // service asks it anything.
    void start() {
        ++boots_;
        const std::string tree = "BOARDEMU_TREE=" + board_.root();
        const char* lsan = std::getenv("LSAN_OPTIONS");
        std::vector<std::string> env{tree};
        if (lsan) env.push_back(std::string("LSAN_OPTIONS=") + lsan);
        const std::string log = board_.root() + "/var/log/brivanta/log.txt";
        const std::string errs = board_.stateDir() + "/";
        daemons_.clear();
        const size_t onStartsBefore = countIn(log, "[boardlinkd] : enter onStart");
        daemons_.push_back({"boardlinkd", startChild({build_ + "/boardlink/boardlinkd"}, env, board_.root(),
                                                     errs + "boardlinkd.stderr")});
        for (int i = 0; i < 200 && countIn(log, "[boardlinkd] : enter onStart") == onStartsBefore; ++i)
            std::this_thread::sleep_for(25ms);
        daemons_.push_back(
            {"boardctld", startChild({build_ + "/boardctl/boardctld"}, env, board_.root(), errs + "boardctld.stderr")});
        daemons_.push_back({"guardservice", startChild({build_ + "/service/guardservice"}, env, board_.root(),
                                                       errs + "guardservice.stderr")});
        say("boot " + std::to_string(boots_));
    }

    // SIGTERM, last started first; false when one did not end with 0.
    bool stop() {
        bool ok = true;
        for (auto it = daemons_.rbegin(); it != daemons_.rend(); ++it) {
            if (it->pid <= 0) continue;
            ::kill(it->pid, SIGTERM);
            const int status = reap(it->pid, 30s);
            if (status < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
                say("stop " + it->name + " failed " + std::to_string(status));
                ok = false;
            }
            it->pid = -1;
        }
        return ok;
    }

    // A daemon that ended by itself is reported once.
    bool checkAlive() {
        bool ok = true;
        for (auto& d : daemons_) {
            int status = 0;
            if (d.pid > 0 && ::waitpid(d.pid, &status, WNOHANG) == d.pid) {
                say("died " + d.name + " " + std::to_string(status));
                d.pid = -1;
                ok = false;
            }
        }
        return ok;
    }

    int shutdownCalls() const {
        int n = 0;
        for (const auto& argv : board_.toolCalls())
            if (!argv.empty() && std::filesystem::path(argv[0]).filename() == "shutdown") ++n;
        return n;
    }

    const emu::Board& board() const { return board_; }

private:
    struct Daemon {
        std::string name;
        pid_t pid;
    };
    static size_t countIn(const std::string& path, const std::string& text) {
        std::ifstream in(path);
        size_t n = 0;
        for (std::string line; std::getline(in, line);)
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    emu::Board board_;
    std::string build_;
    std::vector<Daemon> daemons_;
    int boots_ = 0;
};

// panelapp as the desktop operator (uid 65534) under a virtual X server of
// its own; the program folder was laid out for that user beforehand.
pid_t startPanelapp(const emu::Board& board, const std::string& build, const std::string& shots) {
    const std::string apps = board.root() + "/usr/lib/Brivanta/apps";
    // The log folder is the service's; panelapp's settings are written by
    // the desktop user, a member of the group the service gives them.
    for (int i = 0; i < 200 && !fileHas(board.root() + "/var/log/brivanta/log.txt", "guardservice"); ++i)
        std::this_thread::sleep_for(50ms);
    std::error_code ec;
    std::filesystem::permissions(apps + "/logs", std::filesystem::perms(01777), ec);
    const std::string home = board.root() + "/tmp";
    std::filesystem::create_directories(home + "/run", ec);
    for (const auto& p : {home, home + "/run"})
        if (::chown(p.c_str(), 65534, 65534) != 0) return -1;
    std::filesystem::permissions(home + "/run", std::filesystem::perms::owner_all, ec);
    std::vector<std::string> env{"BOARDEMU_TREE=" + board.root(), "HOME=" + home, "TMPDIR=" + home,
                                 "XDG_RUNTIME_DIR=" + home + "/run", "QT_QPA_PLATFORM=xcb"};
    if (const char* lsan = std::getenv("LSAN_OPTIONS")) env.push_back(std::string("LSAN_OPTIONS=") + lsan);
    // The X server's key is for display_key_group of scripts/lib/x-display.sh
    // alone, panelapp's own group as the tries start it: other processes of
    // uid 65534 (which daemons share) may not open the display.
    const std::string keyGroup = "65533";
    return startChild({SCENARIO_VIRTUAL_X, keyGroup, "/usr/bin/setpriv", "--reuid=65534", "--regid=" + keyGroup,
                       "--groups=65534," + std::to_string(common::desktopGroup()), build + "/app/src/panelapp",
                       "--screenshots", shots, "--on-request"},
                      env, board.root(), board.stateDir() + "/panelapp.stderr");
}

int run(const std::string& hostNs, const std::string& hostPid, int index, const std::string& boardRoot,
        const std::string& build, const std::string& shots) {
    if (!pairnetns::freshNamespace({hostNs, pairnetns::netnsOf("1")})) return 3;
    // The other end goes only to the namespace the host PC named.
    if (pairnetns::netnsOf(hostPid) != hostNs) return 3;
    const std::string n = std::to_string(10 + index);
    const std::string address = "10.200.0." + n;
    if (!pairnetns::ip({"link", "add", "enp1s0", "type", "veth", "peer", "name", "scdev" + std::to_string(index),
                        "netns", hostPid}) ||
        !pairnetns::ip({"addr", "add", address + "/24", "dev", "enp1s0"}) ||
        !pairnetns::ip({"-6", "addr", "add", "fd42:200::" + n + "/64", "dev", "enp1s0", "nodad"}) ||
        !pairnetns::ip({"link", "set", "enp1s0", "up"}) ||
        !pairnetns::ip({"route", "add", "224.0.0.0/4", "dev", "enp1s0"}))
        return 5;
    if (!pairnetns::waitForLink(true)) return 6;
    auto board = emu::Board::open(boardRoot);
    if (!board) return 2;
    say("ready " + address);

    Device device(*board, build);
    device.start();
    pid_t panelapp = shots.empty() ? -1 : startPanelapp(*board, build, shots);
    int seen = device.shutdownCalls();
    bool ok = true;
    while (!g_stop) {
        std::this_thread::sleep_for(50ms);
        ok = device.checkAlive() && ok;
        const int calls = device.shutdownCalls();
        if (calls == seen) continue;
        seen = calls;
        say("reboot " + std::to_string(calls));
        ok = device.stop() && ok;
        device.start();
    }
    if (panelapp > 0) {
        // The page leaves through the tray's Exit, as the operator would.
        std::ofstream(shots + "/requests", std::ios::app) << "exit\n";
        const int status = reap(panelapp, 30s);
        say("panelapp " + std::to_string(status));
    }
    ok = device.stop() && ok;
    say(ok ? "stopped OK" : "stopped FAILED");
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6 || argc > 7) {
        std::fprintf(stderr, "usage: see the head of scenario_device.cpp\n");
        return 2;
    }
    // Never outlive the host PC that made the network.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    struct sigaction sa {};
    sa.sa_handler = onTerm;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    const int index = std::atoi(argv[3]);
    if (index < 1 || index > 9) return 2;
    return run(argv[1], argv[2], index, argv[4], argv[5], argc == 7 ? argv[6] : "");
}
