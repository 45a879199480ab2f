// The board pages on an emulated model board: boardlinkd a child of the
// test (which runs inside the namespace helper), the pages as uid 65534
// reaching it through a facade of their own and libeapi.so.0.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "BoardCalls.h"
#include "TeskApiController.h"
#include "desktop_user_test.h"

namespace boardpages::testing {

using boardlink::testing::kDesktopUid;

class PagesOnBoard : public boardlink::testing::DesktopUserTest {
protected:
    void TearDown() override {
        boardpages::replaceFacadeCallsForTest(nullptr);
        calls_.reset();
        api_.reset();
        DesktopUserTest::TearDown();
    }
    // The facade on the library, from here on as uid 65534 (root stays the
    // saved user). Pages made without a board of their own get it too.
    boardpages::BoardCalls& asDesktopUser() {
        becomeDesktopUser();
        api_ = std::make_unique<teskapi::TeskApiController>();
        calls_ = boardpages::callsOn(*api_);
        boardpages::replaceFacadeCallsForTest(calls_.get());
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
    std::unique_ptr<teskapi::TeskApiController> api_;
    std::unique_ptr<boardpages::BoardCalls> calls_;
};

}  // namespace boardpages::testing
