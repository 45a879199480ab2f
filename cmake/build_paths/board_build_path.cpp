#include "board_build_path.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

// The two roots are the only absolute paths compiled into a build's
// programs; everything else names them relatively, so a clone in another
// folder compiles to the same objects.
//
// Callers may resolve a name in a child between fork and exec, so this
// neither allocates nor locks: each name is resolved once into a static
// table, filled lock-free and never moved.
namespace {

constexpr int kSlots = 256;
constexpr size_t kArenaBytes = 64 * 1024;

struct Slot {
    std::atomic<const char*> name{nullptr};  // set last: the slot is then complete
    const char* path = nullptr;
};

Slot slots[kSlots];
std::atomic<int> slotsUsed{0};
char arena[kArenaBytes];
std::atomic<size_t> arenaUsed{0};

[[noreturn]] void fail(const char* what, const char* name) {
    const char* parts[] = {"board_build_path: ", what, ": ", name ? name : "(null)", "\n"};
    for (const char* p : parts) {
        ssize_t w = ::write(2, p, std::strlen(p));
        (void)w;
    }
    std::abort();
}

const char* lookup(const char* name) {
    int n = slotsUsed.load(std::memory_order_acquire);
    for (int i = 0; i < n && i < kSlots; ++i) {
        const char* s = slots[i].name.load(std::memory_order_acquire);
        if (s && std::strcmp(s, name) == 0) return slots[i].path;
    }
    return nullptr;
}

}  // namespace

const char* board_build_path(const char* name) {
    if (!name) fail("no name", name);
    if (const char* known = lookup(name)) return known;

    const char* root = nullptr;
    const char* rest = nullptr;
    if (std::strncmp(name, "@build/", 7) == 0) {
        root = BOARD_BUILD_ROOT;
        rest = name + 7;
    } else if (std::strncmp(name, "@source/", 8) == 0) {
        root = BOARD_SOURCE_ROOT;
        rest = name + 8;
    } else {
        fail("not a build or source path", name);
    }
    size_t nameLen = std::strlen(name), rootLen = std::strlen(root), restLen = std::strlen(rest);
    size_t need = nameLen + 1 + rootLen + 1 + restLen + 1;
    size_t at = arenaUsed.fetch_add(need);
    if (at + need > kArenaBytes) fail("too many paths", name);
    char* copy = arena + at;
    std::memcpy(copy, name, nameLen + 1);
    char* path = copy + nameLen + 1;
    std::memcpy(path, root, rootLen);
    path[rootLen] = '/';
    std::memcpy(path + rootLen + 1, rest, restLen + 1);

    // Two threads may add the same name; both copies are right.
    int slot = slotsUsed.fetch_add(1);
    if (slot >= kSlots) fail("too many paths", name);
    slots[slot].path = path;
    slots[slot].name.store(copy, std::memory_order_release);
    return path;
}
