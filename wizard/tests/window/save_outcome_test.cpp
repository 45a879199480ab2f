// What the summary says of the topology picture's save is what became of
// it: another local user who may create files in the data folder cannot
// make a save fail by taking its temporary names first, and a save that
// fails (a full disk) says so, with why.
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDateTime>
#include <QLabel>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ui_MainWindow.h"
#include "window_rig.h"
#include "window_test_support.h"

namespace {

constexpr uid_t kOtherUser = 65534;

class SaveOutcome : public WindowBoardTest {
protected:
    void SetUp() override {
        WindowBoardTest::SetUp();
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
        rig = std::make_unique<windowtest::WindowRig>();
    }
    void TearDown() override {
        rig.reset();
        WindowBoardTest::TearDown();
    }
    QString summary() { return rig->window().form()->labelTopologyCompleteMessage->text(); }
    // Files of the folder owned by `uid`.
    int ownedBy(uid_t uid) {
        int n = 0;
        for (const auto& e : std::filesystem::directory_iterator(folder)) {
            struct stat st {};
            if (::lstat(e.path().c_str(), &st) == 0 && st.st_uid == uid) ++n;
        }
        return n;
    }

    std::unique_ptr<windowtest::WindowRig> rig;
};

// The other user pre-creates, for this process, the temporary names a
// count would give the next saves of the list and of the pictures of the
// coming seconds: the save is made all the same, the summary says it is
// saved, the row is there, and the other user's files stay.
TEST_F(SaveOutcome, AnotherUsersNamesTakenFirstCannotFailASave) {
    ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);  // a folder the other user may write
    std::vector<std::string> names;
    const std::string pid = std::to_string(::getpid());
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = -1; s <= 10; ++s) {
        const QDateTime t = now.addSecs(s);
        const std::string picture = "QELD_TOPOLOGY_" + t.toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")).toStdString() + ".png";
        for (int n = 0; n < 64; ++n) names.push_back(picture + ".tmp." + pid + "." + std::to_string(n));
    }
    for (int n = 0; n < 64; ++n) names.push_back("ImageSetting.xml.tmp." + pid + "." + std::to_string(n));
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(dir, 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only async-signal-safe calls here: the parent has threads.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0) ::_exit(2);
        if (::geteuid() != kOtherUser) ::_exit(3);
        for (const std::string& name : names) {
            const int fd = ::openat(dir, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
            if (fd < 0) ::_exit(4);
            ::close(fd);
        }
        ::_exit(0);
    }
    ::close(dir);
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(ownedBy(kOtherUser), int(names.size()));

    rig->window().saveTopologyImage();
    ASSERT_EQ(rig->window().images().size(), 1) << summary().toStdString();
    EXPECT_TRUE(summary().contains(QStringLiteral("has been saved"))) << summary().toStdString();
    EXPECT_TRUE(std::filesystem::exists(rig->window().images().front().path));
    EXPECT_NE(read(folder + "/ImageSetting.xml").find(rig->window().images().front().name), std::string::npos);
    EXPECT_EQ(ownedBy(kOtherUser), int(names.size()));
}

// A data folder with no room left (a small tmpfs over it, in a mount
// namespace of this thread's own): the summary says the picture was not
// saved and why, and no row is added.
TEST_F(SaveOutcome, AFullDiskIsSaidInTheSummary) {
    struct stat before {}, after {};
    ASSERT_EQ(::stat("/proc/thread-self/ns/mnt", &before), 0);
    ASSERT_EQ(::unshare(CLONE_NEWNS), 0) << std::strerror(errno);
    ASSERT_EQ(::stat("/proc/thread-self/ns/mnt", &after), 0);
    ASSERT_NE(before.st_ino, after.st_ino) << "not in a mount namespace of its own";
    ASSERT_EQ(::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << std::strerror(errno);
    ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0700"), 0)
        << std::strerror(errno);
    // Filled to the last block.
    {
        const std::string filler = folder + "/filler";
        const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(4096, 'x');
        bool full = false;
        for (int i = 0; i < 64 && !full; ++i) full = ::write(fd, block.data(), block.size()) < ssize_t(block.size());
        ::close(fd);
        ASSERT_TRUE(full);
    }
    rig->window().saveTopologyImage();
    EXPECT_TRUE(rig->window().images().isEmpty());
    EXPECT_FALSE(summary().contains(QStringLiteral("has been saved"))) << summary().toStdString();
    EXPECT_TRUE(summary().contains(QStringLiteral("could not be saved"))) << summary().toStdString();
    EXPECT_TRUE(summary().contains(QString::fromLocal8Bit(std::strerror(ENOSPC)))) << summary().toStdString();
    ASSERT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0);
}

}  // namespace
