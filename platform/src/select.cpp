// Picks the host for this process (and for this copy of the platform code:
// every library of the suite carries its own).
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
struct Active {
    std::string root;
    Host* host;
};
std::atomic<Active*> g_active{nullptr};
std::mutex g_switch;
bool g_everEmulated = false;
// Every host this copy made; kept reachable for the life of the process.
// Made on first use: a library's load-time work may need the host before
// this file's static initialisers have run.
std::vector<Active*>& allHosts() {
    static auto* all = new std::vector<Active*>;
    return *all;
}

// The emulated host follows BOARDEMU_TREE, so a test may move the whole
// process (all library copies at once) to a fresh board by setting it.
// Once emulated, a process never falls back to the real machine.
Host& chooseFromEnvironment() {
    const char* tree = std::getenv(emu::kTreeEnv);
    Active* a = g_active.load(std::memory_order_acquire);
    if (tree && *tree && a && a->root == tree) return *a->host;
    std::lock_guard<std::mutex> lock(g_switch);
    a = g_active.load(std::memory_order_acquire);
    if (tree && *tree) {
        if (a && a->root == tree) return *a->host;
        // Old hosts stay alive: descriptors they handed out may still be used.
        auto* next = new Active{tree, emu::hostForTree(tree)};
        allHosts().push_back(next);
        g_active.store(next, std::memory_order_release);
        g_everEmulated = true;
        return *next->host;
    }
    if (g_everEmulated)
        emu::strictViolation(std::string(emu::kTreeEnv) + " was removed from a process running on the emulated board");
    return real();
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
