/*
 * Runs a watchdog keeper on the emulated driver device and turns the device's recorded requests,
 * events and log messages into values a test can compare. Settings go into the store first, then
 * the keeper is built on that store, connected to the sender and initialised. Changes and disables
 * then travel as signals, and the answer comes back through the status reference. The queries read
 * the board afresh at each call.
 */
#include "keeper_test_support.h"

#include <QTest>
#include <algorithm>
#include <cstring>

#include "TavriWdtlib.h"

namespace keepertest {

// Notes the attempt before refusing it, with the number of device requests made so far: 0 after a
// clear proves that the write came before the device was touched.
bool RecordingStore::writeXML(Type type) {
    writes.push_back({type, board ? emu::wdt::requests(*board).size() : 0});
    if (refused == type) return false;
    return XMLReadWriteControllerbase::writeXML(type);
}

void KeeperTest::SetUp() {
    StoreTest::SetUp();
    store.board = &board();
}

// The keeper goes first because its destructor still sends a stop to the board's device and it
// holds a pointer to the store.
void KeeperTest::TearDown() {
    keeper.reset();
    // libwdtctl keeps one descriptor per process: none may outlive a test.
    EXPECT_EQ(g_deviceHandle, 0);
    StoreTest::TearDown();
}

void KeeperTest::storeSettings(int showStartup, int enabled, int timeout) {
    writeWorking(XMLFileType::WDT_ADVANCED_SETTING,
                 "<AdvancedSetting AlwaysShow=\"" + std::to_string(showStartup) + "\" EnableWDT=\"" +
                     std::to_string(enabled) + "\" TimeOutValue=\"" + std::to_string(timeout) +
                     "\" ApplicationPath=\"/opt/panel\" PlayerFailOverValue=\"0\"/>\n",
                 0666);
    // Loads the file just written, so the store's memory and the file agree before a keeper is
    // built on it.
    ASSERT_TRUE(store.readXML(XMLFileType::WDT_ADVANCED_SETTING));
}

void KeeperTest::makeKeeper() {
    keeper = std::make_unique<WatchDogTimer::WatchDogTimerController>(&store);
    // String-based connections are matched at run time, so a changed signature shows up only as a
    // false result here.
    ASSERT_TRUE(QObject::connect(&sender, SIGNAL(advancedSettingChanged(int*, QString, AdvancedSettingsStatus&)),
                                 keeper.get(), SLOT(onAdvancedSettingChange(int*, QString, AdvancedSettingsStatus&))));
    ASSERT_TRUE(QObject::connect(&sender, SIGNAL(disableRequested(int*, QString, AdvancedSettingsStatus&)),
                                 keeper.get(), SLOT(disable_watchdog_timer(int*, QString, AdvancedSettingsStatus&))));
}

void KeeperTest::startKeeper() {
    makeKeeper();
    ASSERT_TRUE(keeper->init());
}

AdvancedStatus KeeperTest::change(int showStartup, int enabled, int timeout) {
    int setting[3] = {showStartup, enabled, timeout};
    // The -7 values show up in the answer wherever the slot leaves a field unwritten.
    AdvancedStatus status{-7, -7, -7, -7};
    // Sender and keeper share a thread, so the slot runs inside the emit; the local array and the
    // status reference depend on that.
    emit sender.advancedSettingChanged(setting, QStringLiteral("/opt/panel"), status);
    return status;
}

void KeeperTest::disable(int showStartup, int enabled, int timeout, AdvancedStatus& status) {
    int setting[3] = {showStartup, enabled, timeout};
    emit sender.disableRequested(setting, QStringLiteral("/opt/panel"), status);
}

std::vector<Op> KeeperTest::ops() const {
    std::vector<Op> out;
    for (const auto& call : emu::wdt::requests(board())) {
        Op op;
        op.nr = static_cast<unsigned>(call.code & 0xff);
        // The key sits at byte 4 in a status record and at byte 0 in the others; a reload has its
        // timeout in bytes 8 to 11. A record too short for a field leaves that field at its
        // default.
        const size_t keyAt = op.nr == emu::wdt::kStatus ? 4 : 0;
        if (call.record.size() >= keyAt + 8) std::memcpy(&op.key, call.record.data() + keyAt, 8);
        if (op.nr == kReload && call.record.size() >= 12) std::memcpy(&op.timeout, call.record.data() + 8, 4);
        out.push_back(op);
    }
    return out;
}

std::vector<unsigned> KeeperTest::nrs() const {
    std::vector<unsigned> out;
    for (const auto& op : ops()) out.push_back(op.nr);
    return out;
}

int KeeperTest::keepAlives() const {
    auto events = board().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.rfind("tavriwdt keepalive", 0) == 0; }));
}

int KeeperTest::wouldResets() const {
    emu::wdt::state(board());  // a missed deadline is recorded when looked at
    auto events = board().events();
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [](const std::string& e) { return e.rfind("would-reset", 0) == 0; }));
}

// Jumps the board's clock, 24 s being 24000000000 ns, then runs the event loop for up to 5 s of
// real time so that the keeper's timer can fire. Returns false if the condition still does not
// hold.
bool KeeperTest::advanceUntil(long long seconds, const std::function<bool()>& done) {
    board().advanceClock(seconds * 1000000000LL);
    return QTest::qWaitFor(done, 5000);
}

int KeeperTest::criticalLines() const {
    auto m = messages();
    return static_cast<int>(
        std::count_if(m.begin(), m.end(), [](const storetest::Message& x) { return x.type == QtCriticalMsg; }));
}

int KeeperTest::infoLines(const std::string& text) const {
    // Counts over one local copy, so both iterators belong to the same container; the text must
    // match in full.
    auto m = messages();
    return static_cast<int>(std::count_if(
        m.begin(), m.end(), [&](const storetest::Message& x) { return x.type == QtInfoMsg && x.text == text; }));
}

}  // namespace keepertest
