// The WMI controller's watchdog-off request reaches the real keeper on the
// watchdog board: at once in the keeper's thread, queued with copies from
// any other (a reference argument cannot be queued).
#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <thread>

#include "common/program_directory.h"
#include "keeper_test_support.h"
#include "wmi/wmi_controller.h"
#include "wmi_disable_request.h"

namespace keepertest {
namespace {

class WmiDisableRequest : public KeeperTest {
protected:
    void SetUp() override {
        KeeperTest::SetUp();
        storeSettings(0, 1, 30);
        startKeeper();
        wmi = std::make_unique<WmiC::WmiController>(WmiC::WmiControllerDeps{});
        src::connectWmiDisableRequest(wmi.get(), keeper.get());
        clearRequests();
    }
    void TearDown() override {
        wmi.reset();
        KeeperTest::TearDown();
    }
    bool stopped() const {
        const auto n = nrs();
        return std::find(n.begin(), n.end(), kStop) != n.end();
    }
    std::unique_ptr<WmiC::WmiController> wmi;
};

TEST_F(WmiDisableRequest, InTheKeepersThreadTheWatchdogIsOffBeforeTheEmitReturns) {
    int setting[3] = {0, 0, 30};
    AdvancedSettingsStatus answer{};
    emit wmi->notifyDisable_watchdog_timer(setting, common::programDirectory(), answer);
    EXPECT_TRUE(stopped());
}

TEST_F(WmiDisableRequest, FromAnotherThreadItIsQueuedWithCopies) {
    auto setting = std::make_unique<int[]>(3);
    setting[0] = 0;
    setting[1] = 0;
    setting[2] = 30;
    std::thread worker([&] {
        AdvancedSettingsStatus answer{};
        emit wmi->notifyDisable_watchdog_timer(setting.get(), common::programDirectory(), answer);
    });
    worker.join();
    // The emitter's block and answer record are gone before the keeper runs.
    setting.reset();
    EXPECT_FALSE(stopped());
    QCoreApplication::processEvents();
    EXPECT_TRUE(stopped());
    EXPECT_TRUE(logged(QtInfoMsg, "timeoutvalue 30"));
}

}  // namespace
}  // namespace keepertest
