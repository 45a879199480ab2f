// Test main of the WMI controller's tests: the process on an empty emulated
// board in a run folder of its own, as every test binary, and a
// QCoreApplication around the tests (the restart waits in the main
// thread's event queue).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "emu/profiles.h"

namespace {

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
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const char* inherited = std::getenv(emu::kTreeEnv);
    std::optional<emu::Board> base;
    std::string runFolder;
    if (!(inherited && emu::Board::open(inherited))) {
        runFolder = makeRunFolder();
        base = emu::createTemporaryBoard("empty");
        base->activate();
    }
    int rc = 0;
    {
        QCoreApplication app(argc, argv);
        rc = RUN_ALL_TESTS();
    }
    std::error_code ec;
    if (base) std::filesystem::remove_all(base->root(), ec);
    if (!runFolder.empty()) {
        if (rc == 0)
            std::filesystem::remove_all(runFolder, ec);
        else
            std::fprintf(stderr, "board trees of this run: %s\n", runFolder.c_str());
    }
    return rc;
}
