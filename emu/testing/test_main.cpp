// Every test binary starts on an empty emulated board before any test code
// runs, so nothing a test does can reach this machine's hardware or state.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "emu/profiles.h"

namespace {

// A folder for every board tree of this run, made the temporary folder of
// the process and of the death-test children it starts. A child dies
// without removing the board its test made, so the run removes the folder.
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

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Death tests re-run the binary; threadsafe style keeps them clean.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death-test child inherits its parent's board and temporary folder;
    // everyone else gets a fresh board in a fresh run folder.
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    std::string runFolder;
    if (!(inherited && emu::Board::open(inherited))) {
        runFolder = makeRunFolder();
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    if (base) std::filesystem::remove_all(base->root(), ec);
    if (!runFolder.empty()) {
        // Boards of failed tests stay for inspection.
        if (rc == 0)
            std::filesystem::remove_all(runFolder, ec);
        else
            std::fprintf(stderr, "board trees of this run: %s\n", runFolder.c_str());
    }
    return rc;
}
