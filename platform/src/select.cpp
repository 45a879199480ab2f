// Picks the host for this process (and for this copy of the platform code:
// every library of the suite carries its own).
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "real_host.h"

#ifdef BOARD_EMULATION
#include "emu/emulated_host.h"
#endif

namespace platform {
namespace {

RealHost& real() {
    static RealHost r;
    return r;
}

#ifdef BOARD_EMULATION
// Emulated or real is chosen once per process, and every library's copy of
// this code must make the same choice: one copy falling back to the real
// machine while another runs on the board would reach this machine's
// hardware. The copies share the choice through the environment, marked
// with the process id so that a child process chooses afresh.
enum class Choice { None, Emulated, Real };
constexpr const char* kChoiceEnv = "BOARDEMU_HOST_CHOICE";

Choice processChoice() {
    const char* mark = std::getenv(kChoiceEnv);
    if (!mark) return Choice::None;
    char* rest = nullptr;
    long pid = std::strtol(mark, &rest, 10);
    if (pid != static_cast<long>(::getpid())) return Choice::None;
    if (std::strcmp(rest, " emulated") == 0) return Choice::Emulated;
    if (std::strcmp(rest, " real") == 0) return Choice::Real;
    return Choice::None;
}

void recordChoice(Choice choice) {
    std::string mark = std::to_string(::getpid()) + (choice == Choice::Emulated ? " emulated" : " real");
    ::setenv(kChoiceEnv, mark.c_str(), 1);
}

struct Active {
    std::string root;
    Host* host;
};
std::atomic<Active*> g_active{nullptr};
std::mutex g_switch;
// Every host this copy made; kept reachable for the life of the process.
// Made on first use: a library's load-time work may need the host before
// this file's static initialisers have run.
std::vector<Active*>& allHosts() {
    static auto* all = new std::vector<Active*>;
    return *all;
}

// The emulated host follows BOARDEMU_TREE, so a test may move the whole
// process (all library copies at once) to a fresh board by setting it.
// A process on the emulated board never falls back to the real machine, and
// one that has run on the real machine is never put on a board.
Host& chooseFromEnvironment() {
    const char* tree = std::getenv(emu::kTreeEnv);
    Active* a = g_active.load(std::memory_order_acquire);
    if (tree && *tree && a && a->root == tree) return *a->host;
    std::lock_guard<std::mutex> lock(g_switch);
    const bool onBoard = tree && *tree;
    Choice choice = processChoice();
    if (choice == Choice::None) {
        choice = onBoard ? Choice::Emulated : Choice::Real;
        recordChoice(choice);
    }
    if (choice == Choice::Real) {
        if (onBoard)
            emu::strictViolation(std::string(emu::kTreeEnv) + " was set in a process that has run on the real machine");
        return real();
    }
    if (!onBoard)
        emu::strictViolation(std::string(emu::kTreeEnv) + " was removed from a process running on the emulated board");
    a = g_active.load(std::memory_order_acquire);
    if (a && a->root == tree) return *a->host;
    // Old hosts stay alive: descriptors they handed out may still be used.
    auto* next = new Active{tree, emu::hostForTree(tree)};
    allHosts().push_back(next);
    g_active.store(next, std::memory_order_release);
    return *next->host;
}
#endif

}  // namespace

Host& host() {
#ifdef BOARD_EMULATION
    return chooseFromEnvironment();
#else
    return real();
#endif
}

Host& realHost() { return real(); }

bool emulated() { return &host() != &real(); }

void guardRealAccess(const char* what, const std::string& detail) {
#ifdef BOARD_EMULATION
    if (emulated()) emu::strictViolation(std::string("access to the real machine: ") + what + " " + detail);
#else
    (void)what;
    (void)detail;
#endif
}

}  // namespace platform
