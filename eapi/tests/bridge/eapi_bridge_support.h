// The library in the test process against boardlinkd as a child process on
// an emulated model board (the bridge's own test support starts it); the
// library's state is the process's, so every test ends uninitialised.
#pragma once

#include <memory>
#include <string>

#include "board_workdir.h"
#include "daemon_support.h"
#include "eapi/eapi.h"

namespace eapi_test {

// Model numbers of the board table's emulated boards.
inline constexpr int kKybMiniPc = 34;    // labelled controller sensors
inline constexpr int kEcWatchdog = 16;   // KBE-16A: the controller's watchdog
inline constexpr int kUnidentified = 0;  // "model-unidentified"

class EapiBridgeTest : public boardlink::testing::DaemonTest {
protected:
    int model() const override { return kKybMiniPc; }

    void SetUp() override {
        DaemonTest::SetUp();
        // The bridge client's relative paths (level file, log fallback)
        // stay in the board tree.
        workdir_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        while (EApiLibUnInitialize() == EAPI_STATUS_SUCCESS) {
        }
        workdir_.reset();
        DaemonTest::TearDown();
    }

    // Requests boardlinkd received from clients so far.
    int requests() const { return countPrefix("Received message from client"); }
    // Requests whose text holds `part`.
    int requestsWith(const std::string& part) const {
        int n = 0;
        for (const auto& m : messages()) n += m.rfind("Received message from client", 0) == 0 && m.find(part) != std::string::npos;
        return n;
    }

    void startAndInitialize() {
        startDaemon();
        ASSERT_EQ(EApiLibInitialize(), EAPI_STATUS_SUCCESS);
    }

private:
    std::unique_ptr<boardlink::testing::WorkInBoard> workdir_;
};

}  // namespace eapi_test
