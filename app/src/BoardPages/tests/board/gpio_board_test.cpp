// The GPIO page end to end on each pin type: boardlinkd as a child on an
// emulated model board, the page (as uid 65534, offscreen) reaching it
// through the facade and libeapi.so.0, its level reader on its own thread.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QScrollBar>
#include <QTableView>
#include <atomic>
#include <functional>
#include <future>
#include <thread>

#include "GpioReaderWorker.h"
#include "emu/attribute_faults.h"
#include "emu/fwsetup.h"
#include "emu/gpio_chips.h"
#include "../gpio_page_support.h"
#include "pages_on_board.h"

namespace {

using boardpages::testing::PagesOnBoard;
using gpiotest::click;
using gpiotest::switchAt;

// Runs the event loop until done() holds (bounded: a failing test waits this
// long, a passing one only as long as the page takes).
bool eventually(const std::function<bool()>& done) {
    const QDeadlineTimer bound(20000);
    while (!done()) {
        if (bound.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template <int Model>
class GpioOn : public PagesOnBoard {
protected:
    int model() const override { return Model; }

    // The page as the desktop user.
    std::unique_ptr<GpioControlCustomWidget> makePage() { return gpiotest::showPage(asDesktopUser(), head_); }
    // An input's level as the world outside drives it (the board's tree
    // is root's).
    void setLine(int n, int value) {
        asRoot([&] { board().writeFile("/sys/class/gpio/gpio" + std::to_string(n) + "/value", std::to_string(value) + "\n"); });
    }
    // A line as the board's kernel shows it.
    std::string line(int n, const char* attribute) const {
        std::string v = board().readFile("/sys/class/gpio/gpio" + std::to_string(n) + "/" + attribute).value_or("?");
        return v.substr(0, v.find('\n'));
    }
    // Lines 0..count-1 exported, the first `outputs` of them as outputs.
    void exportLines(int count, int outputs) const {
        for (int n = 0; n < count; ++n) emu::addGpioLine(board(), n, n < outputs ? "out" : "in", 0);
    }

    GpioTopRightWidget head_;
};

using GpioOnDioBoard = GpioOn<16>;     // KBE-16A: DIO header, 4 outputs and 4 inputs
using GpioOnPlainBoard = GpioOn<22>;   // KBS-22A: 8 plain GPIO pins
using GpioOnExtendedBoard = GpioOn<28>;  // KBX-28A: 24 pins with the extension header
using GpioOnDio16Board = GpioOn<37>;   // KBS-37A: DIO16 header

TEST_F(GpioOnDioBoard, InputsFollowTheChipOutputsDriveIt) {
    startDaemon();
    auto page = makePage();
    EXPECT_EQ(head_.text(), "Current setting: 8 Pins (4 IN / 4 OUT)");
    ASSERT_EQ(page->model()->rowCount(), 8);
    for (int row = 0; row < 8; ++row) {
        EXPECT_FALSE(switchAt(*page, row, 1)->isEnabled()) << row;
        EXPECT_EQ(switchAt(*page, row, 2)->isEnabled(), row < 4) << "only outputs' levels: " << row;
    }
    EXPECT_FALSE(page->sideScrollBar()->isVisibleTo(page.get()));

    // Input pin 6 (id 49) is the chip's line 5.
    setLine(5, 1);
    EXPECT_TRUE(eventually([&] { return switchAt(*page, 5, 2)->getSwitchValue(); }));
    setLine(5, 0);
    EXPECT_TRUE(eventually([&] { return !switchAt(*page, 5, 2)->getSwitchValue(); }));

    click(switchAt(*page, 1, 2), true);
    EXPECT_EQ(line(1, "value"), "1");
    EXPECT_TRUE(switchAt(*page, 1, 2)->getSwitchValue());
    page->SetGpioReaderEnable(false);
    EXPECT_FALSE(page->isReaderRunning());
}

TEST_F(GpioOnPlainBoard, DirectionAndLevelReachTheLineARefusalFlipsBack) {
    exportLines(8, 4);
    emu::refuseAttributeWrites(board(), "/sys/class/gpio/gpio7/direction", EPERM);
    startDaemon();
    auto page = makePage();
    page->SetGpioReaderEnable(false);
    EXPECT_EQ(head_.text(), "Current setting: 8 Pins (4 IN / 4 OUT)");
    EXPECT_FALSE(switchAt(*page, 6, 2)->isEnabled());

    click(switchAt(*page, 6, 1), true);
    EXPECT_EQ(line(6, "direction"), "out");
    EXPECT_TRUE(switchAt(*page, 6, 2)->isEnabled());
    EXPECT_EQ(head_.text(), "Current setting: 8 Pins (3 IN / 5 OUT)");
    click(switchAt(*page, 6, 2), true);
    EXPECT_EQ(line(6, "value"), "1");

    click(switchAt(*page, 7, 1), true);
    EXPECT_FALSE(switchAt(*page, 7, 1)->getSwitchValue()) << "refused: back to IN";
    EXPECT_EQ(line(7, "direction"), "in");
    EXPECT_EQ(head_.text(), "Current setting: 8 Pins (3 IN / 5 OUT)");
}

TEST_F(GpioOnExtendedBoard, TwentyFourRowsShowTheSideBar) {
    emu::fwsetup::setOption(board(), "LPTToGPIOMode", 1);
    exportLines(24, 0);
    startDaemon();
    auto page = makePage();
    page->SetGpioReaderEnable(false);
    EXPECT_EQ(head_.text(), "Current setting: 24 Pins (24 IN / 0 OUT)");
    EXPECT_EQ(page->model()->rowCount(), 24);
    EXPECT_TRUE(page->sideScrollBar()->isVisibleTo(page.get()));
}

TEST_F(GpioOnDio16Board, SixteenFixedPins) {
    startDaemon();
    auto page = makePage();
    page->SetGpioReaderEnable(false);
    EXPECT_EQ(head_.text(), "Current setting: 16 Pins (8 IN / 8 OUT)");
    ASSERT_EQ(page->model()->rowCount(), 16);
    click(switchAt(*page, 7, 2), true);
    EXPECT_EQ(line(7, "value"), "1") << "pin 8 is id 71, line 7";
    EXPECT_TRUE(page->sideScrollBar()->isVisibleTo(page.get()));
}

// Another client's long tone sounds while the page is left (the bridge
// plays tones off its loop, so the reader is answered meanwhile): the
// reader's call ends by itself, nothing is cut off, and the board answers
// the next call. Left and shown again, the reader catches up.
TEST_F(GpioOnDioBoard, LeavingDuringAnotherClientsToneCutsNothingOff) {
    board().setVirtualSleep(false);  // the tone takes its real time
    startDaemon();
    boardlink::testing::LiveProcess other;
    boardlink::testing::RawClient tone(other.pid());
    ASSERT_EQ(tone.registerSelf(), 1);
    auto page = makePage();
    std::atomic<int> ended{0};  // runs that ended by themselves (counted on the reader's thread)
    std::atomic<int> reads{0};  // pin levels the reader delivered
    QObject::connect(page->worker(), &GpioReaderWorker::finished, [&ended] { ++ended; });
    QObject::connect(page->worker(), &GpioReaderWorker::gpioLevelRead, [&reads] { ++reads; });

    tone.send(R"({"msgtype":"request","param":{"duration":3000,"freq":2000,"func":"beep","method":"set"},"trans_id":6,"type":"beep"})");
    ASSERT_TRUE(boardlink::testing::eventually([&] { return speakerTones() == 1; }));
    // The reader goes on reading while the tone sounds: it delivers a
    // change of pin 7.
    const int before = reads.load();
    setLine(6, 1);
    ASSERT_TRUE(boardlink::testing::eventually([&] { return reads.load() > before; }));
    page->SetGpioReaderEnable(false);
    EXPECT_FALSE(page->isReaderRunning());
    EXPECT_EQ(ended.load(), 1) << "the reader finished its call and ended, it was not cut off";
    EXPECT_EQ(speakerTones(), 1);

    // A hang here is the library's lock left held: bounded, so it fails.
    auto answer = std::make_shared<std::promise<std::pair<uint32_t, int>>>();
    std::future<std::pair<uint32_t, int>> next = answer->get_future();
    boardpages::BoardCalls* calls = &boardpages::facadeCalls();
    std::thread([calls, answer] {
        int kind = 0;
        const uint32_t status = calls->GetDeviceProductInfo(&kind);
        answer->set_value({status, kind});
    }).detach();
    ASSERT_EQ(next.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(next.get(), (std::pair<uint32_t, int>{0, 2}));

    for (int round = 0; round < 3; ++round) {
        const bool high = round % 2 == 1;  // pin 7 was left high
        setLine(6, high ? 1 : 0);
        page->SetGpioReaderEnable(true);
        EXPECT_TRUE(eventually([&] { return switchAt(*page, 6, 2)->getSwitchValue() == high; })) << round;
        page->SetGpioReaderEnable(false);
    }
}

}  // namespace
