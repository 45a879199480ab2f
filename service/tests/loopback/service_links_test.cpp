// The link in front of the real watchdog keeper (emulated watchdog device)
// and the real WMI controller (failover board, cycles run by the test).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>

#include "common/settings_file.h"
#include "platform/files.h"

#include "emu/wdt_device.h"
#include "emu/wmi_device.h"
#include "keeper_test_support.h"
#include "loopback_test_support.h"
#include "loopback_wiring.h"
#include "wmi_controller_test_support.h"

namespace looptest {
namespace {

const QByteArray kVersionReply = reply(0x10000004, 1, "5.0.0.4");

class LoopbackKeeper : public keepertest::KeeperTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
        KeeperTest::SetUp();
    }
    // The keeper on stored settings (on, 30 s) behind the link, and the
    // desktop's end.
    void startLinked() {
        storeSettings(1, 1, 30);
        startKeeper();
        link.emplace();
        ipc::connectWatchdogKeeper(link->receiver, *keeper);
        desktop.emplace();
        ASSERT_TRUE(desktop->ready());
    }
    std::optional<Link> link;
    std::optional<Desktop> desktop;
};

TEST_F(LoopbackKeeper, ASettingsChangeIsStoredReloadsTheDeviceAndIsAnsweredAndDisableStopsIt) {
    startLinked();

    clearRequests();
    ASSERT_TRUE(desktop->send(command(0x30000002, settingsBlock(0, 1, 120, "/opt/panel"))));
    auto got = desktop->receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, reply(0x30000002, 1, int32Bytes({1, 120, 0, 1})));
    const auto reloads = ops();
    ASSERT_EQ(reloads.size(), 3u);
    EXPECT_EQ(reloads[1].nr, keepertest::kReload);
    EXPECT_EQ(reloads[1].timeout, 120u);
    const std::string stored = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
    EXPECT_NE(stored.find("TimeOutValue=\"120\""), std::string::npos) << stored;
    EXPECT_NE(stored.find("AlwaysShow=\"0\""), std::string::npos) << stored;
    EXPECT_TRUE(emu::wdt::state(board()).running);

    clearRequests();
    ASSERT_TRUE(desktop->send(command(0x30000006, settingsBlock(0, 0, 120, "/opt/panel"))));
    ASSERT_TRUE(desktop->send(command(0x10000004)));
    got = desktop->receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, kVersionReply);  // the disable went unanswered
    ASSERT_EQ(nrs().size(), 3u);
    EXPECT_EQ(nrs()[1], keepertest::kStop);
    EXPECT_FALSE(emu::wdt::state(board()).running);
    // Off until the next change: the stored settings stay as they were.
    EXPECT_EQ(working(XMLFileType::WDT_ADVANCED_SETTING).value_or(""), stored);
}

// Settings changes read in one pass are stored by one write of the file,
// and each answer waits for that write: when it fails, every answer says
// the change was not taken.
TEST_F(LoopbackKeeper, SettingsChangesOfOnePassShareOneWriteAndItsResult) {
    startLinked();
    // One pass for the whole burst even on a busy machine, where the
    // watchdog reload of one change can outlast the pass's 50 ms share.
    link->socket.setPassMilliseconds(60000);
    const auto advancedWrites = [&] {
        return std::count_if(store.writes.begin(), store.writes.end(),
                             [](const auto& w) { return w.type == XMLFileType::WDT_ADVANCED_SETTING; });
    };
    struct Round {
        bool fails;
        int32_t answered;
        const char* stored;
    };
    for (const Round& round : {Round{false, 1, "TimeOutValue=\"120\""}, Round{true, 0, "TimeOutValue=\"120\""}}) {
        SCOPED_TRACE(round.fails ? "write fails" : "write succeeds");
        store.refused.reset();
        if (round.fails) store.refused = XMLFileType::WDT_ADVANCED_SETTING;
        store.writes.clear();
        // Sent before the service's loop turns: one read pass takes all three.
        for (int32_t timeout : {60, 90, 120}) {
            const int32_t sent = round.fails ? 240 : timeout;
            ASSERT_TRUE(desktop->send(command(0x30000002, settingsBlock(0, 1, sent, "/opt/panel"))));
        }
        for (int i = 0; i < 3; ++i) {
            const auto got = desktop->receive();
            ASSERT_TRUE(got.has_value()) << "answer " << i;
            EXPECT_EQ(got->mid(0, 8), int32Bytes({0x30000002, round.answered}));
            EXPECT_EQ(got->right(4), int32Bytes({round.answered}));
        }
        EXPECT_EQ(advancedWrites(), 1);
        const std::string stored = working(XMLFileType::WDT_ADVANCED_SETTING).value_or("");
        EXPECT_NE(stored.find(round.stored), std::string::npos) << stored;
    }
}

// The file does not take a change from the link: the desktop is told it
// was not taken, with the keeper's settings as they stay, and it is neither
// applied nor stored later. The service's loop answers meanwhile.
TEST_F(LoopbackKeeper, AChangeTheFileDoesNotTakeIsAnsweredNotTakenAndNeitherAppliedNorStoredLater) {
    startLinked();
    const auto type = XMLFileType::WDT_ADVANCED_SETTING;
    store.refused = type;
    const std::string before = working(type).value_or("");

    clearRequests();
    ASSERT_TRUE(desktop->send(command(0x30000002, settingsBlock(0, 1, 120, "/opt/panel"))));
    const auto got = desktop->receive();
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, reply(0x30000002, 0, int32Bytes({1, 30, 1, 0})));
    EXPECT_EQ(working(type), before);
    EXPECT_TRUE(ops().empty()) << "nothing reached the device";
    ASSERT_TRUE(desktop->send(command(0x10000004)));
    const auto version = desktop->receive();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(*version, kVersionReply);

    store.refused.reset();
    const size_t writes = store.writes.size();
    ASSERT_TRUE(desktop->send(command(0x10000004)));
    ASSERT_TRUE(desktop->receive().has_value());
    EXPECT_EQ(store.writes.size(), writes) << "nothing tried again";
    EXPECT_EQ(working(type), before);
    EXPECT_EQ(reboots(), 0);
}

class LoopbackWmi : public wmitest::WmiControllerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
        WmiControllerTest::SetUp();
    }

    // Sends the command, then a version request whose answer shows the
    // command was dispatched.
    void sendDispatched(const QByteArray& datagram) {
        ASSERT_TRUE(desktop.send(datagram));
        ASSERT_TRUE(desktop.send(command(0x10000004)));
        const auto got = desktop.receive();
        ASSERT_TRUE(got.has_value());
        ASSERT_EQ(*got, kVersionReply);
    }

    // After the cycles, exactly one result and nothing else.
    QByteArray onlyResult() {
        auto got = desktop.receive();
        if (!got) return {};
        EXPECT_TRUE(desktop.send(command(0x10000004)));
        const auto next = desktop.receive();
        EXPECT_TRUE(next.has_value() && *next == kVersionReply);
        return *got;
    }

    Desktop desktop;
};

TEST_F(LoopbackWmi, ADesktopCallIsRunAndItsResultSentBack) {
    emu::wmi::update(board(), [](emu::wmi::State& s) {
        s.ports[0].hpdIn = true;
        s.ports[0].hpdOut = true;
    });
    WmiC::WmiController& c = make();
    Link link;
    ipc::connectWmiController(link.receiver, c);
    ASSERT_TRUE(desktop.ready());
    sendDispatched(command(0x50000001, int32Bytes({203}) + QByteArray("\x01\0\0\0", 4)));
    ASSERT_EQ(c.queuedCalls().size(), 1u);
    cycles(1);
    QByteArray answer(256, '\0');
    answer[1] = 0x11;  // HPD in and out on port 1
    EXPECT_EQ(onlyResult().toHex(' ').toStdString(),
              reply(0x50000001, 1, int32Bytes({203}) + answer).toHex(' ').toStdString());
    EXPECT_EQ(seen(), (std::vector<wmitest::Seen>{{203, 1}}));
}

TEST_F(LoopbackWmi, ALedCallChangesTheBlockAndIsAnsweredUnderTheWmiCode) {
    WmiC::WmiController& c = make();
    Link link;
    ipc::connectWmiController(link.receiver, c);
    ASSERT_TRUE(desktop.ready());
    sendDispatched(command(0x50000005, int32Bytes({102, 88, 3})));
    ASSERT_EQ(c.queuedCalls().size(), 1u);
    cycles(1);
    const auto block = emu::wmi::ledBlock(board());
    EXPECT_EQ(block[88], 3);
    // The device answers the block back, byte 0 its status (0).
    QByteArray sent(reinterpret_cast<const char*>(block.data()), 256);
    sent[0] = 0;
    EXPECT_EQ(onlyResult().toHex(' ').toStdString(),
              reply(0x50000001, 1, int32Bytes({102}) + sent).toHex(' ').toStdString());
}

}  // namespace
}  // namespace looptest
