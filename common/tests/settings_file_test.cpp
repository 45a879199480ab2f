/*
 * These tests drive the shared settings file functions against files under the board fixture's
 * root: writing in place, replacing whole, making new, reading, and laying out the lock file. A
 * test puts files in place through board(), calls a function with the board path, then compares
 * the returned errno value, the bytes left and what stat reports. Waiting is judged by how far the
 * clock moved while virtual sleep is on. Some tests change owners or effective ids and so must run
 * as root.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <vector>

#include "board_fixture.h"
#include "common/settings_file.h"
#include "platform/files.h"

namespace {

class SettingsFile : public emu::testing::BoardTest {
protected:
    static long long monotonicNs() {
        timespec t = platform::host().now(CLOCK_MONOTONIC);
        // Widens before adding, so 2 s and 5 ns give 2000000005.
        return t.tv_sec * 1000000000LL + t.tv_nsec;
    }
    // Follows links, so for a link it describes the target. A failed stat is recorded as a test
    // failure, but the caller goes on with a zeroed struct.
    struct stat statOf(const char* hostPath) const {
        struct stat st {};
        EXPECT_EQ(::stat((board().root() + hostPath).c_str(), &st), 0) << hostPath;
        return st;
    }
};

TEST_F(SettingsFile, InPlaceKeepsTheFileAndCutsItToTheNewLength) {
    // The old text has 42 bytes and the new one 6; without the cut, 36 old bytes would follow the
    // new document.
    board().writeFile("/etc/s/shared.xml", "a much longer old content than the new one", 0666);
    const auto before = statOf("/etc/s/shared.xml");
    EXPECT_EQ(common::writeInPlace("/etc/s/shared.xml", "<new/>"), 0);
    const auto after = statOf("/etc/s/shared.xml");
    // The same inode shows the file was rewritten and not swapped for another, which would also
    // have lost its 0666 mode.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0666u);
    EXPECT_EQ(board().readFile("/etc/s/shared.xml"), "<new/>");
    // Writing in place needs an existing file: it reports ENOENT and creates nothing.
    EXPECT_EQ(common::writeInPlace("/etc/s/missing.xml", "<new/>"), ENOENT);
    EXPECT_FALSE(board().exists("/etc/s/missing.xml"));
}

TEST_F(SettingsFile, AHeldLockIsWaitedForAFifthOfASecondAtMostAndNothingIsWrittenWithoutIt) {
    board().writeFile("/etc/s/shared.xml", "<old/>", 0666);
    ASSERT_EQ(common::layOutLockFile("/etc/s/shared.xml", 0, common::desktopGroup()), 0);
    board().setVirtualSleep(true);
    // Another writer between two of its steps.
    platform::UniqueFd other(platform::host().open("/etc/s/shared.xml.lock", O_RDONLY | O_CLOEXEC));
    // A flock belongs to the open file description, so this separate open conflicts with the
    // functions under test even though they run in the same process.
    ASSERT_EQ(platform::host().flock(other.get(), LOCK_EX), 0);

    long long before = monotonicNs();
    // A reader that cannot get the lock within its wait still returns the contents, while the
    // writer below gives up with EWOULDBLOCK and leaves the file as it was.
    EXPECT_EQ(common::readShared("/etc/s/shared.xml"), QByteArray("<old/>"));
    long long waited = monotonicNs() - before;
    EXPECT_GE(waited, 200'000'000LL);
    // The bound is twice the expected 200 ms: it leaves room for slow runs yet still catches a
    // second full wait.
    EXPECT_LT(waited, 400'000'000LL);

    before = monotonicNs();
    EXPECT_EQ(common::writeInPlace("/etc/s/shared.xml", "<new/>"), EWOULDBLOCK);
    waited = monotonicNs() - before;
    EXPECT_GE(waited, 200'000'000LL);
    EXPECT_LT(waited, 400'000'000LL);
    EXPECT_EQ(board().readFile("/etc/s/shared.xml"), "<old/>");

    // Readers share: no wait at all; a writer still gets nothing done.
    ASSERT_EQ(platform::host().flock(other.get(), LOCK_SH), 0);
    // From here the clock's offset is compared, not its reading: it must match exactly, so even
    // one short virtual sleep would show.
    before = board().clockOffsetNs();
    EXPECT_TRUE(common::readShared("/etc/s/shared.xml"));
    EXPECT_EQ(board().clockOffsetNs(), before);
    EXPECT_EQ(common::writeInPlace("/etc/s/shared.xml", "<new/>"), EWOULDBLOCK);
    EXPECT_EQ(board().readFile("/etc/s/shared.xml"), "<old/>");

    ASSERT_EQ(platform::host().flock(other.get(), LOCK_UN), 0);
    EXPECT_EQ(common::writeInPlace("/etc/s/shared.xml", "<new/>"), 0);
    EXPECT_EQ(board().readFile("/etc/s/shared.xml"), "<new/>");
    EXPECT_FALSE(common::readShared("/etc/s/missing.xml"));
}

// The process's effective ids while it lives, no supplementary group.
class EffectiveUser {
public:
    // Groups and gid change first because dropping the uid takes away the right to change them.
    // The -1 arguments leave the real and saved ids alone, and that saved uid is what lets the
    // destructor return to root. The first getgroups call only asks for the count, the second
    // fills the list.
    EffectiveUser(uid_t uid, gid_t gid) {
        saved_.resize(static_cast<size_t>(::getgroups(0, nullptr)));
        saved_.resize(static_cast<size_t>(::getgroups(static_cast<int>(saved_.size()), saved_.data())));
        ok_ = ::setgroups(0, nullptr) == 0 && ::setresgid(-1, gid, -1) == 0 && ::setresuid(-1, uid, -1) == 0;
    }
    // Goes back in the opposite order, since the uid must be 0 again before the groups can be set.
    // It restores 0 and not remembered ids, so the object is only for a process that starts as
    // root. Failure aborts, as later tests would otherwise run under the wrong user.
    ~EffectiveUser() {
        if (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0 || ::setgroups(saved_.size(), saved_.data()) != 0)
            std::abort();
    }
    bool ok() const { return ok_; }

private:
    std::vector<gid_t> saved_;
    bool ok_ = false;
};

// The file is readable by every local user, its lock file only by root and
// the desktop operator's group: another user cannot open the lock file, and
// a lock that user holds on the file itself (shared or exclusive) neither
// delays nor refuses a writer or a reader of it.
TEST_F(SettingsFile, AnotherUserHoldingTheFileItselfRefusesNothing) {
    const std::string path = "/etc/s/shared.xml";
    board().writeFile(path, "<old/>", 0664);
    emu::testing::openTreeToOtherUsers(board().root());
    ASSERT_EQ(common::layOutLockFile(QString::fromStdString(path), 0, common::desktopGroup()), 0);
    for (int operation : {LOCK_SH, LOCK_EX}) {
        SCOPED_TRACE(operation == LOCK_SH ? "shared" : "exclusive");
        // Declared outside the inner block so that the descriptor, and the lock on it, outlive the
        // return to root.
        platform::UniqueFd onTheFile;
        {
            EffectiveUser other(65534, 65534);
            ASSERT_TRUE(other.ok());
            EXPECT_LT(platform::host().open(path + ".lock", O_RDONLY | O_CLOEXEC), 0);
            EXPECT_EQ(errno, EACCES);
            onTheFile.reset(platform::host().open(path, O_RDONLY | O_CLOEXEC));
            ASSERT_TRUE(onTheFile.valid());
            // flock asks for no write access, so even the exclusive lock can be taken through a
            // read-only descriptor by a user who may only read the file.
            ASSERT_EQ(platform::host().flock(onTheFile.get(), operation), 0);
        }
        board().setVirtualSleep(true);
        const long long before = board().clockOffsetNs();
        // Each round writes its own text, so the second cannot pass on what the first left behind.
        const QByteArray text = operation == LOCK_SH ? "<shared/>" : "<exclusive/>";
        EXPECT_EQ(common::writeInPlace(QString::fromStdString(path), text), 0);
        EXPECT_EQ(common::readShared(QString::fromStdString(path)), text);
        EXPECT_EQ(board().clockOffsetNs(), before) << "nobody waited";
        board().setVirtualSleep(false);
    }
}

// What the lay-out makes of the lock file it finds, as root.
TEST_F(SettingsFile, TheLockFileIsLaidOutAsRootsAndTheGroupsOnly) {
    const std::string path = "/etc/s/shared.xml";
    struct Case {
        const char* what;
        std::function<void()> before;
        int result;
    };
    const std::string lock = board().root() + path + ".lock";
    const Case cases[] = {
        {"missing", [] {}, 0},
        {"open to every user, another's", [&] {
             board().writeFile(path + ".lock", "", 0666);
             ASSERT_EQ(::chown(lock.c_str(), 65534, 65534), 0);
             ASSERT_EQ(::chmod(lock.c_str(), 0666), 0);
         }, 0},
        {"a link to another file", [&] {
             board().writeFile("/etc/s/target", "kept", 0644);
             // The target is relative, so it resolves beside the link, inside the board's root;
             // "/etc/s/target" would point into the real file system.
             ASSERT_EQ(::symlink("target", lock.c_str()), 0);
         }, ELOOP},
        {"a hard link to another file of root's", [&] {
             board().writeFile("/etc/s/target", "kept", 0644);
             // Both names share one inode here, so a chown or chmod made through the lock's name
             // would alter the target too.
             ASSERT_EQ(::link((board().root() + "/etc/s/target").c_str(), lock.c_str()), 0);
         }, EMLINK},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        board().writeFile(path, "<old/>", 0664);
        // Removes a link itself and not its target, and does nothing when no lock file exists, so
        // each case starts without one.
        std::filesystem::remove(lock);
        // A failed ASSERT inside one of these lambdas leaves only the lambda; the loop body still
        // runs on.
        c.before();
        EXPECT_EQ(common::layOutLockFile(QString::fromStdString(path), 0, common::desktopGroup()), c.result);
        struct stat st {};
        // lstat, unlike statOf, shows a link as a link.
        ASSERT_EQ(::lstat(lock.c_str(), &st), 0);
        if (c.result == 0) {
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 07777, common::kLockFileMode);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_gid, common::desktopGroup());
        } else {
            // Nothing is handed over through the name.
            EXPECT_EQ(statOf("/etc/s/target").st_mode & 07777, 0644u);
            EXPECT_EQ(statOf("/etc/s/target").st_uid, 0u);
            EXPECT_EQ(statOf("/etc/s/target").st_gid, 0u);
            // Only the symbolic link case goes on to try a writer.
            if (c.result != ELOOP) continue;
            EXPECT_TRUE(S_ISLNK(st.st_mode));
            // Nor does a writer lock through it.
            EXPECT_EQ(common::writeInPlace(QString::fromStdString(path), "<new/>"), ELOOP);
            EXPECT_EQ(board().readFile(path), "<old/>");
        }
    }
}

// What the reads without the lock give, for the copies a writer's file shows
// read after read (nullopt: that read fails with EIO).
TEST_F(SettingsFile, WithoutTheLockOnlyACopyTheNextReadGivesAgainIsTaken) {
    using Reads = std::vector<std::optional<QByteArray>>;
    const QByteArray oldDoc = "<Setting Value=\"1\"/>\n", newDoc = "<Setting Value=\"22\"/>\n";
    // The torn copy is a true prefix of the new document, and the grown one differs from the old
    // only by three blanks, which must still count as a change.
    const QByteArray torn = "<Setting Value=\"2", grown = oldDoc + "   ";
    // The value counts up until settleAt and then repeats: count 4 and settleAt 2 give 0, 1, 2, 2.
    auto changingEveryRead = [](int count, int settleAt) {
        Reads reads;
        for (int i = 0; i < count; ++i) reads.push_back("<Setting Value=\"" + QByteArray::number(std::min(i, settleAt)) + "\"/>");
        return reads;
    };
    const int last = common::kUnlockedReads;
    struct Case {
        const char* what;
        Reads reads;
        std::optional<QByteArray> taken;  // nullopt: no copy, errno below
        int readsMade;
        int error = 0;
    };
    // The limit is met exactly in two cases. Settling at index last - 2 makes reads last - 1 and
    // last equal, so the final permitted read confirms the copy. Settling at last - 1 would need
    // read last + 1 to confirm it, so the result is EBUSY after last reads.
    const Case cases[] = {
        {"a file at rest", {oldDoc, oldDoc}, oldDoc, 2},
        {"a write caught halfway, then whole", {torn, newDoc, newDoc}, newDoc, 3},
        {"grown by blanks, then the new document", {oldDoc, grown, newDoc, newDoc}, newDoc, 4},
        {"at rest only at the last read", changingEveryRead(last, last - 2), changingEveryRead(last, last - 2).back(),
         last},
        {"at rest one read too late", changingEveryRead(last + 1, last - 1), std::nullopt, last, EBUSY},
        {"never at rest", changingEveryRead(last + 5, last + 5), std::nullopt, last, EBUSY},
        {"the first read fails", {std::nullopt, oldDoc, oldDoc}, std::nullopt, 1, EIO},
        {"a later read fails", {torn, std::nullopt, newDoc}, std::nullopt, 2, EIO},
    };
    board().setVirtualSleep(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        size_t made = 0;
        const long long clockBefore = board().clockOffsetNs();
        errno = 0;
        const auto copy = common::settledCopy([&]() -> std::optional<QByteArray> {
            // Guards the script's end: one read too many fails the test instead of indexing past
            // the vector.
            if (made >= c.reads.size()) {
                ADD_FAILURE() << "read past the script";
                return std::nullopt;
            }
            const auto& read = c.reads[made++];
            if (!read) errno = EIO;
            return read;
        });
        // Saved at once, before the assertions can make calls that change errno.
        const int error = errno;
        EXPECT_EQ(copy, c.taken);
        EXPECT_EQ(made, static_cast<size_t>(c.readsMade));
        if (!c.taken) {
            EXPECT_EQ(error, c.error);
        }
        // A pause between each two reads, none after the last.
        EXPECT_EQ(board().clockOffsetNs() - clockBefore,
                  (c.readsMade - 1) * std::chrono::nanoseconds(common::kUnlockedReadPause).count());
    }
}

TEST_F(SettingsFile, WholeReplacementGivesANewFileWithItsOwnMode) {
    board().writeFile("/etc/s/state.xml", "<old/>", 0666);
    const auto before = statOf("/etc/s/state.xml");
    EXPECT_EQ(common::replaceWhole("/etc/s/state.xml", "<new/>", 0644), 0);
    const auto after = statOf("/etc/s/state.xml");
    // A different inode shows the name now leads to another file; the mode comes from the
    // argument, not from the old file's 0666.
    EXPECT_NE(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode & 07777, 0644u);
    EXPECT_EQ(board().readFile("/etc/s/state.xml"), "<new/>");
    EXPECT_EQ(common::replaceWhole("/etc/s/made.xml", "<made/>", 0644), 0);
    EXPECT_EQ(statOf("/etc/s/made.xml").st_mode & 07777, 0644u);
    // Just state.xml and made.xml may remain, so a leftover under any other name fails the count.
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(board().root() + "/etc/s")) ++entries;
    EXPECT_EQ(entries, 2u);  // no temporary file left
}

TEST_F(SettingsFile, ANewFileIsMadeOnlyWhereNoneIsAndNeverThroughALink) {
    board().mkdirs("/etc/s");
    // This mask would cut a requested 0644 down to 0600, so the check below proves the mode is set
    // regardless of it. The mask is process-wide and is put back before anything else is made.
    const mode_t oldMask = ::umask(077);
    EXPECT_EQ(common::writeNew("/etc/s/list.xml", "<list/>", 0644), 0);
    ::umask(oldMask);
    EXPECT_EQ(statOf("/etc/s/list.xml").st_mode & 07777, 0644u);
    EXPECT_EQ(board().readFile("/etc/s/list.xml"), "<list/>");

    EXPECT_EQ(common::writeNew("/etc/s/list.xml", "<other/>", 0644), EEXIST);
    EXPECT_EQ(board().readFile("/etc/s/list.xml"), "<list/>");
    board().writeFile("/etc/s/target.xml", "<target/>");
    ASSERT_EQ(::symlink("target.xml", (board().root() + "/etc/s/link.xml").c_str()), 0);
    // The link's target exists, so a call that followed the link would overwrite it; the name
    // itself being taken is enough for EEXIST.
    EXPECT_EQ(common::writeNew("/etc/s/link.xml", "<other/>", 0644), EEXIST);
    EXPECT_EQ(board().readFile("/etc/s/target.xml"), "<target/>");
}

}  // namespace
