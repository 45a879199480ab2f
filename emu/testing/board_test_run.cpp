#include "board_test_run.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "emu/profiles.h"
#include "emu/queue_room.h"

namespace emu::testing {

namespace {

// A child dies without removing the board its test made, so the run
// removes the whole folder.
std::string makeRunFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/boardemu-run-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!::mkdtemp(buf.data())) return {};
    ::setenv("TMPDIR", buf.data(), 1);
    return buf.data();
}

}  // namespace

int runTestsOnBoard(const std::function<int()>& run) {
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    std::string runFolder;
    // The message-queue room ctest gave this test, taken machine-wide too,
    // so another test run (or the demo) does not use it at the same time.
    // A death-test child runs in its parent's room.
    emu::QueueRoom queueRoom;
    if (!(inherited && emu::Board::open(inherited))) {
        if (!emu::holdQueueRoom(emu::queueRoomGivenByCtest(), "test run", &queueRoom)) return 1;
        runFolder = makeRunFolder();
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    const int rc = run();
    std::error_code ec;
    if (base) std::filesystem::remove_all(base->root(), ec);
    if (!runFolder.empty()) {
        // Boards of failed tests stay for inspection.
        if (rc == 0)
            std::filesystem::remove_all(runFolder, ec);
        else  // The program too: test names may repeat across programs.
            std::fprintf(stderr, "%s: board trees of this run: %s\n", program_invocation_short_name, runFolder.c_str());
    }
    return rc;
}

}  // namespace emu::testing
