// The shared-file writers killed between every two of their system calls:
// what is left always reads as the old document or the new one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <QDomDocument>
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "common/settings_file.h"
#include "killed_at_each_call.h"
#include "platform/files.h"

namespace {

constexpr int kCallLimit = 2000;  // far above any writer's count: a runaway ends the test

enum class Writer { InPlace, Whole };

struct Rewrite {
    const char* what;
    Writer writer;
    std::string before;
    std::string after;
};

std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

class SettingsFileKilled : public emu::testing::BoardTest {
protected:
    static constexpr const char* kPath = "/etc/s/shared.xml";

    std::vector<std::string> temporaries() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(board().root() + "/etc/s"))
            if (e.path().filename() != "shared.xml" && e.path().filename() != "shared.xml.lock")
                out.push_back(e.path().filename());
        return out;
    }
};

TEST_F(SettingsFileKilled, EveryStopLeavesTheOldOrTheNewDocument) {
    const std::string shortDoc = "<AdvancedSetting EnableWDT=\"1\" TimeOutValue=\"60\"/>\n";
    const std::string longDoc =
        "<AdvancedSetting EnableWDT=\"0\" TimeOutValue=\"250\" ApplicationPath=\"/opt/player/bin/player\"/>\n";
    const std::vector<Rewrite> cases = {
        {"in place, longer", Writer::InPlace, shortDoc, longDoc},
        {"in place, shorter", Writer::InPlace, longDoc, shortDoc},
        {"whole, longer", Writer::Whole, shortDoc, longDoc},
        {"whole, shorter", Writer::Whole, longDoc, shortDoc},
    };
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.what);
        int stops = 0;
        bool sawNew = false;
        for (int n = 1; n <= kCallLimit; ++n) {
            board().writeFile(kPath, c.before, 0664);
            const auto run = qttest::runKilledBeforeCall(n, [&] {
                const QByteArray doc = QByteArray::fromStdString(c.after);
                return (c.writer == Writer::InPlace ? common::writeInPlace(kPath, doc)
                                                    : common::replaceWhole(kPath, doc, 0664)) == 0;
            });
            ASSERT_NE(run, qttest::CallRun::Failed) << "at call " << n;
            const std::string left = board().readFile(kPath).value_or("(missing)");
            const std::string text = withoutTrailingBlanks(left);
            EXPECT_TRUE(text == c.before || text == c.after) << "killed before call " << n << ": [" << left << "]";
            QDomDocument parsed;
            EXPECT_TRUE(parsed.setContent(QByteArray::fromStdString(left))) << "killed before call " << n;
            sawNew = sawNew || text == c.after;
            if (run == qttest::CallRun::Finished) {
                EXPECT_EQ(left, c.after);
                break;
            }
            ++stops;
        }
        // The writer was stopped at every one of its calls, and some stops
        // already found the new document.
        EXPECT_GT(stops, 3);
        EXPECT_LT(stops, kCallLimit);
        EXPECT_TRUE(sawNew);
        // Whatever a killed replace left is gone after the next one.
        ASSERT_EQ(common::replaceWhole(kPath, "<done/>", 0664), 0);
        EXPECT_EQ(temporaries(), std::vector<std::string>{});
    }
}

TEST_F(SettingsFileKilled, AReplaceStillAtWorkKeepsItsTemporaryFile) {
    board().writeFile(kPath, "<old/>", 0664);
    // Another writer's temporary, locked as a writer holds it until its rename.
    const std::string busy = std::string(kPath) + ".tmp.1.0";
    board().writeFile(busy, "<other/>", 0600);
    platform::UniqueFd held(platform::host().open(busy, O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(platform::host().flock(held.get(), LOCK_EX), 0);
    board().writeFile(std::string(kPath) + ".tmp.2.7", "<abandoned/>", 0600);
    board().writeFile(std::string(kPath) + ".tmp.notes", "not ours", 0600);
    ASSERT_EQ(common::replaceWhole(kPath, "<new/>", 0664), 0);
    EXPECT_EQ(board().readFile(kPath), "<new/>");
    auto left = temporaries();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"shared.xml.tmp.1.0", "shared.xml.tmp.notes"}));
}

// The folder's sync after the rename fails (refused to the writer, as a
// failing disk would): the new file is in place, and the write says so
// instead of "not written" (a caller would take back what the file holds).
TEST_F(SettingsFileKilled, AReplaceWhoseFolderSyncFailsAfterItsRenameSaysItIsInPlace) {
    board().writeFile(kPath, "<old/>", 0664);
    int refused = 0;
    const auto run = qttest::runStoppedAtEachCall(
        [] { return common::replaceWhole(kPath, "<new/>", 0664) == 0; },
        [&](pid_t pid, const user_regs_struct& regs) {
            if (regs.orig_rax != SYS_fsync) return false;
            const auto file = qttest::openFileOf(pid, static_cast<long long>(regs.rdi));
            struct stat st {};
            if (!file || ::stat(file->path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
            user_regs_struct skipped = regs;
            skipped.orig_rax = static_cast<unsigned long long>(-1);  // not run: it fails with ENOSYS
            if (::ptrace(PTRACE_SETREGS, pid, nullptr, &skipped) == 0) ++refused;
            return false;
        },
        kCallLimit);
    EXPECT_EQ(run, qttest::TracedRun::True);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(board().readFile(kPath), "<new/>");
}

// The new file's own sync fails (before the rename) while the file already
// holds the same bytes: the replace did not happen, and it says so, with no
// line about a folder sync.
TEST_F(SettingsFileKilled, AFailedReplaceOfAFileHoldingTheSameBytesSaysItFailed) {
    board().writeFile(kPath, "<same/>", 0664);
    int refused = 0;
    const auto run = qttest::runStoppedAtEachCall(
        [] { return common::replaceWhole(kPath, "<same/>", 0664) != 0; },
        [&](pid_t pid, const user_regs_struct& regs) {
            if (regs.orig_rax != SYS_fsync) return false;
            const auto file = qttest::openFileOf(pid, static_cast<long long>(regs.rdi));
            struct stat st {};
            if (!file || ::stat(file->path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
            user_regs_struct skipped = regs;
            skipped.orig_rax = static_cast<unsigned long long>(-1);  // not run: it fails with ENOSYS
            if (::ptrace(PTRACE_SETREGS, pid, nullptr, &skipped) == 0) ++refused;
            return false;
        },
        kCallLimit);
    EXPECT_EQ(run, qttest::TracedRun::True);
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(board().readFile(kPath), "<same/>");
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

}  // namespace
