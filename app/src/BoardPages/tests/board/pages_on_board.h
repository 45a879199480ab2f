// The board pages end to end: boardlinkd as a child on an emulated model
// board, the pages (as uid 65534) reaching it through the facade and
// libeapi.so.0.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <memory>

#include "BoardCalls.h"
#include "TeskApiController.h"
#include "board_workdir.h"
#include "daemon_support.h"

namespace boardpagestest {

inline constexpr uid_t kNobody = 65534;

class PagesOnBoard : public boardlink::testing::DaemonTest {
protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        workdir_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        calls_.reset();
        api_.reset();
        asRoot();
        workdir_.reset();
        DaemonTest::TearDown();
    }
    // Back to root (the facade stays), to look at the board as its daemons do.
    static void asRoot() {
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
    }
    // The facade on the library, from here on as uid 65534.
    boardpages::BoardCalls& asDesktopUser() {
        EXPECT_EQ(::setresgid(kNobody, kNobody, 0), 0);
        EXPECT_EQ(::setresuid(kNobody, kNobody, 0), 0);
        api_ = std::make_unique<teskapi::TeskApiController>();
        calls_ = boardpages::callsOn(*api_);
        return *calls_;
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

}  // namespace boardpagestest
