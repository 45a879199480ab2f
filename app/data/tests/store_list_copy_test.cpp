// The lists past a page: a power cut can tear the write that puts a new list
// over the old one. Each list has a second copy, written and synced before
// it, that the next start reads when the list is damaged; a list nothing can
// put right is kept beside the logs before the default replaces it.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "common/settings_file.h"
#include "killed_at_each_call.h"
#include "list_rewrite_support.h"
#include "store_test_support.h"

namespace storetest {
namespace {

constexpr size_t kPage = 4096;
// Long paths, so that each list is well past a page.
constexpr int kPathRepeat = 90;

class ListCopy : public StoreTest {
protected:
    // The list file as the store writes `names`.
    std::string written(const QStringList& names) {
        Store store;
        store.setXmlAppData(appsNamed(names, kPathRepeat));
        AsDesktopUser desktop;
        EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
        return read(kAppList).value_or("");
    }
    QStringList nextStart() {
        Store next;
        AsDesktopUser desktop;
        next.readSettingsFiles();
        return namesOf(next.getXMLAppData());
    }
    std::vector<std::string> kept() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(board().root() + working("kept")))
            if (e.path().filename().string().rfind(kAppList + ".damaged_", 0) == 0) out.push_back(e.path());
        return out;
    }
};

// The writer cut before each of its calls from its lock on, and at each of
// its two writes of more than a page (the copy's, then the list's), which
// the cut tears: the first page of the new bytes over the old ones, as a
// disk may leave it. The next start always reads the old or the new list,
// never the default, never asks for a reboot.
TEST_F(ListCopy, APowerCutAtAnyPointOfARewriteLeavesTheOldOrTheNewList) {
    const QStringList few = {"player", "kiosk", "logger", "updater", "screen", "watch", "relay"};
    const QStringList more = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel", "india"};
    const std::string listPath = board().root() + working(kAppList);
    const std::string copyPath = listPath + ".copy";
    struct Case {
        const char* what;
        QStringList before, after;
    };
    for (const Case& c : {Case{"longer", few, more}, Case{"shorter", more, few}}) {
        SCOPED_TRACE(c.what);
        const std::string beforeText = written(c.before);
        const std::string afterText = written(c.after);
        ASSERT_GT(beforeText.size(), kPage);
        ASSERT_GT(afterText.size(), kPage);
        // The rewrite cut before its n-th call from its lock, or at its k-th
        // write of more than a page (n 0), whose file is torn.
        const auto cut = [&](int n, int k, std::string& torn) {
            for (const auto& file : kept()) std::filesystem::remove(file);
            put(kAppList, beforeText, kDesktopUid);
            put(kAppList + ".copy", beforeText, kDesktopUid);
            Store writer;
            writer.setXmlAppData(appsNamed(c.after, kPathRepeat));
            int entries = 0, pages = 0;
            torn.clear();
            const auto run = qttest::runStoppedAtEachCall(
                [&] {
                    AsDesktopUser desktop;
                    return writer.writeXML(XMLFileType::WDT_APPLICATION);
                },
                [&](pid_t child, const user_regs_struct& call) {
                    if (entries == 0 && !qttest::exclusiveLock(call)) return false;
                    ++entries;
                    if (n > 0) return entries == n;
                    if (call.orig_rax != SYS_write || call.rdx <= kPage) return false;
                    const auto file = qttest::openFileOf(child, static_cast<long long>(call.rdi));
                    if (!file || file->offset != 0 || ++pages != k) return false;
                    torn = file->path;
                    return true;
                },
                100000);
            if (!torn.empty()) {
                std::string now;
                std::getline(std::ifstream(torn), now, '\0');
                const std::string padded =
                    afterText + std::string(now.size() > afterText.size() ? now.size() - afterText.size() : 0, ' ');
                std::fstream(torn, std::ios::in | std::ios::out).write(padded.data(), kPage);
                std::string mixed;
                std::getline(std::ifstream(torn), mixed, '\0');
                EXPECT_FALSE(passesSchema(kAppListSchema, mixed)) << "a tear the next start could not tell";
            }
            return run;
        };
        // The next start after a cut: the old or the new list, nothing kept,
        // no reboot.
        const auto nextList = [&](const std::string& at, size_t keptLists = 0) {
            const QStringList names = nextStart();
            EXPECT_TRUE(names == c.before || names == c.after) << at << ": " << names.join(',').toStdString();
            EXPECT_EQ(reboots(), 0) << at;
            EXPECT_EQ(kept().size(), keptLists) << at;
            return names;
        };

        int cuts = 0;
        bool sawNew = false;
        std::string torn;
        for (int n = 1; n <= kCallLimit; ++n) {
            const auto run = cut(n, 0, torn);
            ASSERT_NE(run, qttest::TracedRun::Failed) << "at call " << n;
            const std::string text = withoutTrailingBlanks(read(kAppList).value_or("(missing)"));
            ASSERT_TRUE(text == beforeText || text == afterText) << "cut before call " << n;
            sawNew = nextList("cut before call " + std::to_string(n)) == c.after || sawNew;
            if (::testing::Test::HasFailure()) return;
            if (run == qttest::TracedRun::True) break;
            ++cuts;
        }
        EXPECT_GT(cuts, 6);
        EXPECT_LT(cuts, kCallLimit);
        EXPECT_TRUE(sawNew);

        // Torn while the copy is written: the list is whole and old.
        ASSERT_EQ(cut(0, 1, torn), qttest::TracedRun::Killed);
        EXPECT_EQ(torn, copyPath);
        EXPECT_EQ(read(kAppList), beforeText);
        EXPECT_EQ(nextList("copy torn"), c.before);
        // Torn while the list is written: the copy was synced whole before.
        ASSERT_EQ(cut(0, 2, torn), qttest::TracedRun::Killed);
        EXPECT_EQ(torn, listPath);
        EXPECT_EQ(nextList("list torn", 1), c.after) << "the torn list kept before it is put right";
        EXPECT_EQ(bodyOf(withoutTrailingBlanks(read(kAppList).value_or(""))), bodyOf(afterText))
            << "put right from its copy";
        EXPECT_TRUE(logged(QtCriticalMsg, "damaged: read from its second copy"));
    }
    EXPECT_FALSE(logged(QtInfoMsg, "Invalid"));
}

// A damaged list and what is beside it. Only a second copy trusted as the
// list is (its owner's or root's, written by nobody else) and passing the
// list's schema is read; either way the damaged list is kept in the kept
// folder (its owner's alone) and the log names where; without a copy the
// default replaces it with a reboot. Where it cannot be kept, nothing is
// replaced.
TEST_F(ListCopy, ADamagedListIsReadFromASoundCopyOrKeptBeforeTheDefaultReplacesIt) {
    const std::string whole = written({"player", "kiosk"});
    const std::string damaged = whole.substr(0, whole.size() / 2);
    const std::string keptDir = board().root() + working("kept");
    struct Case {
        const char* what;
        std::function<void()> copy;  // what lies beside the damaged list
        bool fromCopy;
        bool kept;
    };
    const Case cases[] = {
        {"a sound copy", [&] { put(kAppList + ".copy", whole, kDesktopUid); }, true, false},
        {"a sound copy of root's", [&] { put(kAppList + ".copy", whole, 0); }, true, false},
        {"no copy", [&] { board().remove(working(kAppList + ".copy")); }, false, true},
        {"a damaged copy", [&] { put(kAppList + ".copy", damaged, kDesktopUid); }, false, true},
        {"a copy every user may write", [&] { put(kAppList + ".copy", whole, kDesktopUid, 0666); }, false, true},
        {"a copy of another user", [&] { put(kAppList + ".copy", whole, kOtherUid); }, false, true},
        {"no folder to keep it in", [&] {
             board().remove(working(kAppList + ".copy"));
             std::filesystem::remove_all(keptDir);
         }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::create_directories(keptDir);
        std::filesystem::permissions(keptDir, std::filesystem::perms(0700));
        ASSERT_EQ(::chown(keptDir.c_str(), kDesktopUid, kDesktopGid), 0);
        for (const auto& file : kept()) std::filesystem::remove(file);
        qttest::CaughtMessages::start();
        const int rebootsBefore = reboots();
        put(kAppList, damaged, kDesktopUid);
        c.copy();
        const QStringList names = nextStart();
        if (c.fromCopy) {
            EXPECT_EQ(names, (QStringList{"player", "kiosk"}));
            EXPECT_EQ(bodyOf(read(kAppList).value_or("")), bodyOf(whole));
            ASSERT_EQ(kept().size(), 1u) << "the damaged list kept before it is put right";
            EXPECT_TRUE(logged(QtCriticalMsg, "damaged: read from its second copy"));
            EXPECT_EQ(reboots(), rebootsBefore);
            continue;
        }
        EXPECT_TRUE(names.isEmpty());
        const auto keptFiles = c.kept ? kept() : std::vector<std::string>{};
        if (c.kept) {
            ASSERT_EQ(keptFiles.size(), 1u);
            std::string text;
            std::getline(std::ifstream(keptFiles[0]), text, '\0');
            EXPECT_EQ(text, damaged);
            struct stat st {};
            ASSERT_EQ(::lstat(keptFiles[0].c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(st.st_uid, kDesktopUid);
            const std::string shown = keptFiles[0].substr(board().root().size());
            EXPECT_TRUE(logged(QtCriticalMsg, "kept as " + shown)) << shown;
            EXPECT_EQ(read(kAppList), configText(kAppList));
            EXPECT_EQ(reboots(), rebootsBefore + 1);
        } else {
            EXPECT_TRUE(logged(QtCriticalMsg, "could not be kept"));
            EXPECT_EQ(read(kAppList), damaged);
            EXPECT_EQ(reboots(), rebootsBefore);
        }
    }
}

}  // namespace
}  // namespace storetest
