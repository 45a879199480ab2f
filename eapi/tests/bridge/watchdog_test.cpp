// The watchdog in milliseconds against the board's seconds.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "eapi_bridge_support.h"
#include "emu/systemd.h"

namespace {

using namespace eapi_test;
using boardlink::testing::queueName;

constexpr const char* kSenderPath = "/usr/lib/Brivanta/sender";

// The controller's watchdog, with the hand-off to boardctld: its unit and
// sender in the tree, and its queue (read by nobody) for sender to post on.
class EapiWatchdog : public EapiBridgeTest {
protected:
    int model() const override { return kEcWatchdog; }

    // The base SetUp() comes first because the unit and the sender are placed in the board it
    // provides. The tests start the daemon only afterwards, so it finds both in place.
    void SetUp() override {
        EapiBridgeTest::SetUp();
        std::ifstream in(BOARDMGR_UNIT_FILE);
        std::stringstream unit;
        unit << in.rdbuf();
        emu::systemd::installUnit(board(), "teskhwioctrl.service", unit.str());
        const std::string sender = board().map(kSenderPath).value();
        std::filesystem::create_directories(std::filesystem::path(sender).parent_path());
        // The link lets the sender's fixed path inside the board's tree lead to the program under
        // test.
        std::filesystem::create_symlink(BOARDMGR_SENDER, sender);
        ::mq_unlink(ctrlQueue().c_str());
        // The unlink before this drops a queue left by an aborted run, whose words would otherwise
        // be read as this test's. O_NONBLOCK lets ctrlWords() stop at an empty queue instead of
        // waiting.
        ctrl_ = ::mq_open(ctrlQueue().c_str(), O_RDONLY | O_CREAT | O_NONBLOCK, 0600, nullptr);
        ASSERT_GE(ctrl_, 0) << std::strerror(errno);
    }
    void TearDown() override {
        // TearDown() also runs when the assertion in SetUp() failed, and ctrl_ is then still
        // negative.
        if (ctrl_ >= 0) ::mq_close(ctrl_);
        ::mq_unlink(ctrlQueue().c_str());
        EapiBridgeTest::TearDown();
    }
    static std::string ctrlQueue() { return queueName("/boardctld"); }
    // The words posted to boardctld so far (sender posts them with their
    // terminating zero).
    std::vector<std::string> ctrlWords() const {
        // Reading removes the messages, so each call returns only the words posted since the one
        // before. That is why the stop test sees WDT_STOP without the earlier WDT_START.
        std::vector<std::string> out;
        // mq_receive() refuses a buffer smaller than the queue's message size, which is 8192 by
        // default on Linux; the extra byte is for the terminating zero.
        char buffer[8193];
        for (ssize_t n; (n = ::mq_receive(ctrl_, buffer, sizeof buffer - 1, nullptr)) >= 0;) {
            buffer[n] = 0;
            out.emplace_back(buffer);
        }
        return out;
    }

private:
    int ctrl_ = -1;
};

TEST_F(EapiWatchdog, ServiceStartStoresWholeSecondsAndHalfTheResetAsClear) {
    startAndInitialize();
    EXPECT_EQ(TeskWDogStartWdtService(1000, 61000), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(ctrlWords(), std::vector<std::string>{"WDT_START"});
    int on = -9, delay = -9, reset = -9, clear = -9;
    EXPECT_EQ(TeskGetWdtConfigData(&on, &delay, &reset, &clear), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(on, 1);
    EXPECT_EQ(delay, 1);
    EXPECT_EQ(reset, 61);
    // Half of 61 s is 30 in whole seconds.
    EXPECT_EQ(clear, 30);

    EXPECT_EQ(EApiWDogStop(), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(ctrlWords(), std::vector<std::string>{"WDT_STOP"});
}

TEST_F(EapiWatchdog, CapabilityInMilliseconds) {
    startAndInitialize();
    // The event time starts at 7 so that the zero expected below must have been written.
    uint32_t delay = 0, event = 7, reset = 0;
    EXPECT_EQ(EApiWDogGetCap(&delay, &event, &reset), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(delay, 255000u);
    EXPECT_EQ(event, 0u);
    EXPECT_EQ(reset, 255000u);
}

TEST_F(EapiWatchdog, TimesTheBoardWouldRefuseAreNotSent) {
    startAndInitialize();
    const int before = requests();
    // 300 s is above the 255 s limit. In the next call 8 s would give a clear time of 4, more than
    // the 3 that reset less 5 allows.
    EXPECT_EQ(TeskWDogStartWdtService(1000, 300000), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(TeskWDogStartWdtService(0, 8000), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiWDogStart(0, 0, 300000), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(EApiWDogStart(0, 0, 0), EAPI_STATUS_INVALID_PARAMETER);
    EXPECT_EQ(requests(), before);
    EXPECT_TRUE(ctrlWords().empty());

    // The plain start: the caller clears; 254.5 s is 255 whole seconds.
    EXPECT_EQ(EApiWDogStart(2000, 5000, 254500), EAPI_STATUS_SUCCESS);
    EXPECT_EQ(requestsWith("\"reset\":255"), 1);
    // This field tells the plain start from the service start, which has the board's side do the
    // clearing.
    EXPECT_EQ(requestsWith("\"service\":false"), 1);
}

}  // namespace
