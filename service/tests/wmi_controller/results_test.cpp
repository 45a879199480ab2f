// EDID records and the persistent-display change with its restart.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <cerrno>
#include <thread>

#include "common/edid_manufacturer.h"
#include "common/program_directory.h"
#include "common/wmi_method_ids.h"
#include "emu/shutdown.h"
#include "wmi_controller_test_support.h"

namespace wmitest {
namespace {

using namespace WmiC;

// The two bytes are one big-endian number holding three five-bit letters, with 1 for A. 0x10AC
// splits into 00100, 00101 and 01100, that is 4, 5 and 12: D, E, L.
TEST(EdidManufacturer, ReadsTheThreeLettersOfBytes8And9) {
    const auto edid = emu::wmi::makeEdid("X", 1);
    EXPECT_EQ(edidManufacturer(edid.data(), edid.size()), "EMU");
    const unsigned char other[10] = {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0xAC};  // D E L
    EXPECT_EQ(edidManufacturer(other, sizeof other), "DEL");
    // A length of 9 ends before byte 9, so half of the number is missing and the result is empty.
    EXPECT_EQ(edidManufacturer(other, 9), "");
}

// The secondary id starts the reads of both ports, but only once a primary id is there. One of the
// two reads fails here, to show what is stored for it.
TEST_F(WmiControllerTest, TheSecondDisplayIdReadsBothEdidsIntoTheSettingsFile) {
    emu::wmi::update(board(), [](emu::wmi::State& s) { s.ports[1].hpdOut = false; });  // port 2's read fails
    WmiController& c = make();
    c.setEdid(SECONDARY_EDID, "early");  // before any primary id: ignored
    EXPECT_TRUE(c.getCurrentKyb().edidList.isEmpty());
    c.setEdid(PRIMARY_EDID, "P-ID");
    c.setEdid(SECONDARY_EDID, "S-ID");
    EXPECT_EQ(clock->sleeps, std::vector<std::chrono::milliseconds>{std::chrono::milliseconds(5000)});
    EXPECT_EQ(c.getCurrentKyb().edidList, (QList<QString>{"P-ID", "S-ID"}));
    // One queued call runs per cycle, so two reads take two cycles.
    cycles(2);
    EXPECT_EQ(seen(), (std::vector<Seen>{{202, 1}, {202, 2}}));
    EXPECT_TRUE(logged(QtCriticalMsg, "Failed - EDID method call is unsuccessful on port - 2"));

    // A separate store loads the file, so the check covers what was written and not what the
    // controller holds in memory.
    storetest::Store reader;
    ASSERT_TRUE(reader.readXML(XMLFileType::EDID_SETTING));
    // The failed read still leaves a record, with "XX" as its manufacturer, so both ids stay in
    // the file in port order.
    EXPECT_EQ(reader.getEdidMap(), (QList<st_edidDetail>{{"P-ID", "EMU"}, {"S-ID", "XX"}}));

    // A new secondary id replaces the old one without reading again.
    c.setEdid(SECONDARY_EDID, "S2");
    EXPECT_EQ(c.getCurrentKyb().edidList, (QList<QString>{"P-ID", "S2"}));
    EXPECT_EQ(clock->sleeps.size(), 1u);
    EXPECT_TRUE(c.queuedCalls().empty());
}

// The wait before the reads holds no thread: setEdid returns at once, a
// repeated secondary id starts no second wait, and the reads are queued
// (and announced) when the wait ends.
TEST_F(WmiControllerTest, TheWaitBeforeTheEdidReadsHoldsNoThread) {
    // Keeps the wait open until endWaits(). Without it the reads can run straight after setEdid,
    // as in the test above.
    clock->holdWaits = true;
    WmiController& c = make();
    int announced = 0;
    QObject::connect(&c, &WmiController::notifyEdidReadsQueued, [&] { ++announced; });
    c.setEdid(PRIMARY_EDID, "P");
    c.setEdid(SECONDARY_EDID, "S");
    EXPECT_TRUE(c.edidReadsPending());
    EXPECT_TRUE(c.queuedCalls().empty());
    c.setEdid(SECONDARY_EDID, "S");
    // A different id during the wait changes the list but starts no new wait. The reads later
    // store their result under the id that is current then, "S-again".
    c.setEdid(SECONDARY_EDID, "S-again");
    EXPECT_EQ(clock->sleeps.size(), 1u);
    EXPECT_EQ(c.getCurrentKyb().edidList, (QList<QString>{"P", "S-again"}));
    EXPECT_EQ(announced, 0);

    clock->endWaits();
    EXPECT_FALSE(c.edidReadsPending());
    // One announcement covers both reads, not one per port.
    EXPECT_EQ(announced, 1);
    std::vector<int> ports;
    for (const auto& call : c.queuedCalls())
        if (call.methodId == GET_EDID_INFO_ON_HDMI_PORT_ID) ports.push_back(call.args.arg[0]);
    EXPECT_EQ(ports, (std::vector<int>{1, 2}));
    cycles(2);
    storetest::Store reader;
    ASSERT_TRUE(reader.readXML(XMLFileType::EDID_SETTING));
    EXPECT_EQ(reader.getEdidMap(), (QList<st_edidDetail>{{"P", "EMU"}, {"S-again", "EMU"}}));
}

// A read of a port that runs again (one under way when a new round cleared
// the records is the same case) replaces that port's record.
TEST_F(WmiControllerTest, EachPortsEdidReadReplacesItsOwnRecord) {
    WmiController& c = make();
    c.setEdid(PRIMARY_EDID, "P");
    c.setEdid(SECONDARY_EDID, "S");
    cycles(2);
    // Loads the file afresh on each call. A failed load gives an empty list, which cannot match
    // the two expected records.
    const auto stored = [] {
        storetest::Store reader;
        return reader.readXML(XMLFileType::EDID_SETTING) ? reader.getEdidMap() : QList<st_edidDetail>{};
    };
    ASSERT_EQ(stored(), (QList<st_edidDetail>{{"P", "EMU"}, {"S", "EMU"}}));

    // If reads appended their records, the list would grow from two to 3, 4 and 5 over these
    // rounds; it must stay at two, in the same order.
    for (int port : {1, 2, 1}) {
        SCOPED_TRACE(port);
        c.invokeWMIcall(g_wmi_args_t{{static_cast<unsigned char>(port), 0, 0, 0}}, GET_EDID_INFO_ON_HDMI_PORT_ID);
        cycles(1);
        EXPECT_EQ(stored(), (QList<st_edidDetail>{{"P", "EMU"}, {"S", "EMU"}}));
    }
}

// Stands for the watchdog keeper: lives in the main thread, notes whether
// the restart had been asked for when the switch-off reached it.
class Keeper : public QObject {
public:
    // Only a reference is kept, so the board must outlive the keeper.
    explicit Keeper(const emu::Board& board) : board_(board) {}
    // The field is copied during the call, so nothing depends on the pointer afterwards. A null
    // pointer is noted as -1, distinct from the 0 of a watchdog switched off.
    void disable(int* setting, QString path, AdvancedSettingsStatus&) {
        ++calls;
        watchdogField = setting ? setting[1] : -1;
        directory = path;
        restartBefore = emu::shutdown::scheduled(board_).has_value();
    }
    int calls = 0;
    int watchdogField = -1;
    QString directory;
    bool restartBefore = false;

private:
    const emu::Board& board_;
};

// Counts the recorded tool runs whose first word is "shutdown". An empty record is skipped before
// its first word is looked at.
int shutdownCalls(const emu::Board& board) {
    int n = 0;
    for (const auto& call : board.toolCalls())
        if (!call.empty() && call[0] == "shutdown") ++n;
    return n;
}

TEST_F(WmiControllerTest, APersistentModeChangeSwitchesTheWatchdogOffThenRestartsAndLatches) {
    // The watchdog field starts at 1, so the 0 the keeper sees later shows that the mode change
    // cleared it.
    store.setAdvanceSetting(1, 60);
    ASSERT_EQ(store.getAdvanceSetting()[1], 1);
    WmiController& c = make();
    Keeper keeper(board());
    // With the keeper as receiver, Qt compares its thread with the emitting one and queues the
    // call when they differ. A plain lambda would run at once on the worker.
    QObject::connect(&c, &WmiController::notifyDisable_watchdog_timer, &keeper, &Keeper::disable);
    c.AddWMICallToEnablePersistentMode(PRIORITY_SERVICE);

    // The worker's thread runs the call; the keeper and the restart wait
    // for the main thread.
    std::thread worker([&] { c.invokeWmiCallFromQueue(); });
    // After the join the driver call is done, but the main thread has handled no events yet, so
    // neither the keeper nor the restart has run.
    worker.join();
    EXPECT_EQ(emu::wmi::state(board()).emulationArgs, (std::array<uint8_t, 3>{1, 3, 2}));
    EXPECT_EQ(keeper.calls, 0);
    EXPECT_EQ(shutdownCalls(board()), 0);
    // Events of equal priority are delivered in posting order, so the switch-off must be posted
    // ahead of the restart. One pass delivers both.
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(keeper.calls, 1);
    EXPECT_FALSE(keeper.restartBefore);
    EXPECT_EQ(keeper.watchdogField, 0);
    EXPECT_EQ(keeper.directory, common::programDirectory());
    EXPECT_EQ(emu::shutdown::scheduled(board()), "reboot now");
    EXPECT_EQ(shutdownCalls(board()), 1);
    EXPECT_TRUE(c.getEmulationChangeStatus());

    // Latched: nothing reaches the driver any more, nothing is polled.
    std::vector<int> replies;
    QObject::connect(&c, &WmiController::notifyWMICallOutput, [&](wmi_output_t out, int id) {
        replies.push_back(id);
        EXPECT_EQ(out.out[0], 0);
    });
    // Drops the requests made before the latch, so an empty list at the end speaks for the latched
    // time alone.
    emu::wmi::clearRequests(board());
    g_wmi_args_t args{{1, 0, 0, 0}};
    wmi_output_t out{};
    // A direct call is refused with 0xE5 and does not reach the driver.
    EXPECT_EQ(c.onWmiMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &args, &out), 0xE5);
    c.invokeWMIcallForApplication(args, GET_ADDRESS_ON_HDMI_PORT_ID);
    c.AddWMICallToDisablePersistentMode(PRIORITY_SERVICE);
    // These cycles would normally poll the ports. The desktop call is still answered, with a first
    // output byte of 0, so its sender is not left waiting, and the opposite mode change causes no
    // second restart.
    cycles(4);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(replies, std::vector<int>{GET_ADDRESS_ON_HDMI_PORT_ID});
    EXPECT_TRUE(seen().empty());
    EXPECT_TRUE(logged(QtInfoMsg, "SW Call 506 is in progress - 1"));
    EXPECT_EQ(keeper.calls, 1);
    EXPECT_EQ(shutdownCalls(board()), 1);
}

// The change can fail in two ways: the ioctl itself returns an error, or it succeeds and the
// driver reports a non-zero status. Both must leave the watchdog, the restart and the latch
// untouched.
TEST_F(WmiControllerTest, AFailedPersistentModeChangeRestartsNothing) {
    for (bool ioctlFails : {false, true}) {
        SCOPED_TRACE(ioctlFails ? "ioctl fails" : "driver status 1");
        // Injected faults stay on the board, so the first pass's status is removed before the
        // second injects its errno.
        emu::wmi::clearFaults(board());
        if (ioctlFails)
            emu::wmi::injectErrno(board(), emu::wmi::kSetEmulationSw, EIO);
        else
            emu::wmi::injectStatus(board(), emu::wmi::kSetEmulationSw, 1);
        WmiController& c = make();
        int keeperCalls = 0;
        QObject::connect(&c, &WmiController::notifyDisable_watchdog_timer,
                         [&](int*, QString, AdvancedSettingsStatus&) { ++keeperCalls; });
        c.AddWMICallToEnablePersistentMode(PRIORITY_SERVICE);
        cycles(1);
        // A restart would wait in this queue, so it is emptied before the count is checked;
        // otherwise a wrongly posted one would go unseen.
        QCoreApplication::sendPostedEvents();
        EXPECT_EQ(keeperCalls, 0);
        EXPECT_EQ(shutdownCalls(board()), 0);
        EXPECT_FALSE(c.getEmulationChangeStatus());
        EXPECT_TRUE(logged(QtInfoMsg, "Failed - Unable to set the Display Emulation mode by SW call. Error code"));
    }
}

}  // namespace
}  // namespace wmitest
