// The board pages on an emulated model board: boardlinkd a child of the
// test (which runs inside the namespace helper), the pages as uid 65534
// reaching it through a facade of their own and libeapi.so.0.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "BoardCalls.h"
#include "TeskApiController.h"
#include "board_workdir.h"
#include "daemon_support.h"

namespace boardpages::testing {

constexpr uid_t kNobody = 65534;

class PagesOnBoard : public boardlink::testing::DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        workdir_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        boardpages::replaceFacadeCallsForTest(nullptr);
        calls_.reset();
        api_.reset();
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
        workdir_.reset();
        DaemonTest::TearDown();
    }
    // The facade on the library, from here on as uid 65534 (root stays the
    // saved user). Pages made without a board of their own get it too.
    boardpages::BoardCalls& asDesktopUser() {
        EXPECT_EQ(::setresgid(kNobody, kNobody, 0), 0);
        EXPECT_EQ(::setresuid(kNobody, kNobody, 0), 0);
        api_ = std::make_unique<teskapi::TeskApiController>();
        calls_ = boardpages::callsOn(*api_);
        boardpages::replaceFacadeCallsForTest(calls_.get());
        return *calls_;
    }
    // What the board's owner does meanwhile (move its clock, look at its
    // devices).
    template <typename F>
    void asRoot(F change) {
        ASSERT_EQ(::setresuid(-1, 0, -1), 0);
        change();
        ASSERT_EQ(::setresuid(-1, ::getuid(), -1), 0);
    }

    int speakerTones() const {
        int n = 0;
        for (const auto& e : board().events()) n += e == "outb 0x43 0xb6";
        return n;
    }
    // The timer divisor of the last tone (1193182 Hz over the frequency).
    int lastDivisor() const {
        std::vector<int> bytes;
        for (const auto& e : board().events()) {
            if (e == "outb 0x43 0xb6") bytes.clear();
            else if (e.rfind("outb 0x42 ", 0) == 0) bytes.push_back(std::stoi(e.substr(10), nullptr, 16));
        }
        if (bytes.size() < 2) return -1;
        return bytes[0] | (bytes[1] << 8);
    }

private:
    std::unique_ptr<boardlink::testing::WorkInBoard> workdir_;
    std::unique_ptr<teskapi::TeskApiController> api_;
    std::unique_ptr<boardpages::BoardCalls> calls_;
};

}  // namespace boardpages::testing
