// A WMI controller of the test's own on the failover board: the real method
// layer over the emulated WMI device, a settings store of its own on the
// board's files, a clock that never waits for the EDID delay, recorded
// heartbeat and pairing calls and an interface list the test switches.
// Cycles run synchronously unless a test starts the worker.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "emu/wmi_device.h"
#include "store_test_support.h"
#include "wmi/kyb_wmi_methods.h"
#include "wmi/wmi_controller.h"

namespace wmitest {

class TestClock : public WmiC::WmiClock {
public:
    std::chrono::milliseconds pacing() const override { return std::chrono::milliseconds(pacingMs.load()); }
    // The wait is noted; its end comes at once, or with holdWaits at endWaits().
    void after(std::chrono::milliseconds d, QObject*, std::function<void()> then) override {
        {
            std::lock_guard<std::mutex> lock(mutex);
            sleeps.push_back(d);
            if (holdWaits) {
                waiting.push_back(std::move(then));
                return;
            }
        }
        then();
    }
    void endWaits() {
        std::vector<std::function<void()>> due;
        {
            std::lock_guard<std::mutex> lock(mutex);
            due.swap(waiting);
        }
        for (auto& then : due) then();
    }
    bool holdWaits = false;
    std::vector<std::function<void()>> waiting;
    std::atomic<long long> pacingMs{3600 * 1000};
    std::mutex mutex;
    std::vector<std::chrono::milliseconds> sleeps;
};

class RecordingPeers : public WmiC::FailoverPeers {
public:
    void setHeartBeatSendStatus(bool on) override { calls.push_back(on ? "send on" : "send off"); }
    void refreshPairing() override { calls.push_back("refresh pairing"); }
    std::vector<std::string> calls;
};

class FakeModelCheck : public WmiC::ModelCheck {
public:
    unsigned int IsModelSupported(bool* supported) override {
        if (status == 0) *supported = model;
        return status;
    }
    unsigned int status = 0xFFFFF0FFu;
    bool model = false;
};

// One request as the device saw it: the WMI method and the port byte.
struct Seen {
    int method;
    int port;
    bool operator==(const Seen&) const = default;
};
void PrintTo(const Seen& s, std::ostream* os);

class WmiControllerTest : public storetest::StoreTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override;
    void TearDown() override;

    // A controller on the board, made anew (the old one goes first).
    WmiC::WmiController& make();
    WmiC::WmiController& wmi() { return *controller_; }

    void cycles(int n);
    // Runs cycles until the device saw a hot-plug read of the port (at most 10).
    void cycleUntilRead(int port);
    std::vector<Seen> seen() const;
    void setHpdIn(int port, bool in) const;
    int shownPort() const { return emu::wmi::state(board()).shownPort; }

    storetest::Store store;
    std::shared_ptr<TestClock> clock = std::make_shared<TestClock>();
    std::shared_ptr<RecordingPeers> peers = std::make_shared<RecordingPeers>();
    std::shared_ptr<FakeModelCheck> model = std::make_shared<FakeModelCheck>();
    std::atomic<bool> netUp{true};

private:
    std::unique_ptr<WmiC::WmiController> controller_;
};

}  // namespace wmitest
