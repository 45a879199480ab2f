// A desktop program's side on the board beside the real boardlinkd: the
// test works in the board tree (the client's relative paths), opens the
// board to other users and, once its daemons run, goes on as uid 65534 with
// root kept as the saved user, to come back for the board's own changes
// and its removal.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <memory>

#include "board_workdir.h"
#include "daemon_support.h"

namespace boardlink::testing {

inline constexpr uid_t kDesktopUid = 65534;

class DesktopUserTest : public DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        workdir_ = std::make_unique<WorkInBoard>(board().root());
    }
    // Subclasses drop what the desktop user made (pages) first.
    void TearDown() override {
        backToRoot();
        workdir_.reset();
        DaemonTest::TearDown();
    }

    // From here on as uid 65534.
    static void becomeDesktopUser() {
        EXPECT_EQ(::setresgid(kDesktopUid, kDesktopUid, 0), 0);
        EXPECT_EQ(::setresuid(kDesktopUid, kDesktopUid, 0), 0);
    }
    // Root again for good (children of root's are stopped as root).
    static void backToRoot() {
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
    }
    // What the board's owner does meanwhile (its files, its clock).
    template <typename F>
    void asRoot(F change) {
        ASSERT_EQ(::setresuid(-1, 0, -1), 0);
        change();
        ASSERT_EQ(::setresuid(-1, ::getuid(), -1), 0);
    }

private:
    std::unique_ptr<WorkInBoard> workdir_;
};

}  // namespace boardlink::testing
