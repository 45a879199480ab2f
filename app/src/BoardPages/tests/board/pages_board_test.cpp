// The buzzer, I2C and GPIO pages end to end: boardlinkd as a child on an
// emulated model board, the pages (as uid 65534, offscreen) reaching it
// through the facade and libeapi.so.0.
#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <QTextEdit>
#include <atomic>
#include <future>

#include "BoardCalls.h"
#include "BuzzerCustomWidget.h"
#include "GpioReaderWorker.h"
#include "I2CControlCustomWidget.h"
#include "TeskApiController.h"
#include "TeskButton.h"
#include "TeskSliderWidget.h"
#include "TeskSwitchButton.h"
#include "TeskTextBox.h"
#include "board_workdir.h"
#include "daemon_support.h"
#include "emu/attribute_faults.h"
#include "emu/fwsetup.h"
#include "emu/gpio_chips.h"
#include "emu/i2c_bus.h"
#include "../gpio_page_support.h"

namespace {

constexpr uid_t kNobody = 65534;
const std::string kDesignWare = "Synopsys DesignWare I2C adapter";

class PagesOnBoard : public boardlink::testing::DaemonTest {
public:
    // Runs the event loop until done() holds (bounded: a failing test waits
    // this long, a passing one only as long as the page takes).
    static bool eventually(const std::function<bool()>& done) {
        const QDeadlineTimer bound(20000);
        while (!done()) {
            if (bound.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }


protected:
    void SetUp() override {
        DaemonTest::SetUp();
        openBoardToOtherUsers();
        workdir_ = std::make_unique<boardlink::testing::WorkInBoard>(board().root());
    }
    void TearDown() override {
        calls_.reset();
        api_.reset();
        EXPECT_EQ(::setresuid(0, 0, 0), 0);
        EXPECT_EQ(::setresgid(0, 0, 0), 0);
        workdir_.reset();
        DaemonTest::TearDown();
    }
    // The facade on the library, from here on as uid 65534.
    boardpages::BoardCalls& asDesktopUser() {
        EXPECT_EQ(::setresgid(kNobody, kNobody, 0), 0);
        EXPECT_EQ(::setresuid(kNobody, kNobody, 0), 0);
        api_ = std::make_unique<teskapi::TeskApiController>();
        calls_ = boardpages::callsOn(*api_);
        return *calls_;
    }
    // The facade asDesktopUser made.
    boardpages::BoardCalls& desktopCalls() { return *calls_; }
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

TEST_F(PagesOnBoard, BuzzerSoundsTheRowsTone) {
    startDaemon();
    BuzzerCustomWidget page(asDesktopUser());
    const long long before = board().clockOffsetNs();
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 1);
    EXPECT_NEAR(lastDivisor(), 1193182 / 37, 1);
    EXPECT_GE(board().clockOffsetNs() - before, 1000LL * 1000 * 1000) << "the tone lasts its 1000 ms";
    page.freqRow()->setSliderValue(32767);
    page.durationRow()->setSliderValue(30000);
    const long long second = board().clockOffsetNs();
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 2);
    EXPECT_NEAR(lastDivisor(), 1193182 / 32767, 1);
    EXPECT_GE(board().clockOffsetNs() - second, 30000LL * 1000 * 1000);
    emit page.resetButton()->pressed();
    EXPECT_EQ(speakerTones(), 2) << "Reset sends nothing";
}

TEST_F(PagesOnBoard, BuzzerWithoutTheDaemonDoesNothing) {
    BuzzerCustomWidget page(asDesktopUser());
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 0);
}

class I2cPageOnBoard : public PagesOnBoard {
protected:
    void SetUp() override {
        PagesOnBoard::SetUp();
        using namespace emu::i2c;
        addAdapter(board(), 2, kPlainAdapter, kDesignWare);
        addAdapter(board(), 10, kPlainAdapter, kDesignWare);
        addAdapter(board(), 0, kPlainAdapter, "SMBus I801 adapter");
        std::vector<uint8_t> two(32, 0x22), ten(32, 0);
        ten[16] = 0x00, ten[17] = 0x7F, ten[18] = 0xA5;
        addDevice(board(), 2, 0x50, 1, two);
        addDevice(board(), 10, 0x50, 1, ten);
        addDevice(board(), 0, 0x51);
    }
    template <typename T>
    T* child(QWidget& page, const char* name) {
        T* w = page.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(QWidget& page, const char* box, const QString& text) {
        child<TeskTextBox>(page, box)->setEditText(text);
        emit child<TeskTextBox>(page, box)->TriggerValidator();
    }
    static QStringList toasts(QWidget& page) {
        QStringList texts;
        for (QWidget* w : page.findChildren<QWidget*>())
            if (w->inherits("TeskToast"))
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (!l->text().isEmpty()) texts << l->text();
        return texts;
    }
};

TEST_F(I2cPageOnBoard, ReadsAndWritesTheFirstAnsweringDesignWareBus) {
    startDaemon();
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x50");
    type(page, "commandEdit", "16");
    type(page, "byteCntEdit", "3");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_EQ(child<QTextEdit>(page, "ContentEdit")->toPlainText(), "0x00 0x7F 0xA5 ") << toasts(page).join("|").toStdString();

    child<TeskSwitchButton>(page, "switchBtn")->setSwitchValue(true);
    emit child<TeskSwitchButton>(page, "switchBtn")->notifySwitchValueChanged();
    type(page, "commandEdit", "32");
    child<QTextEdit>(page, "ContentEdit")->setPlainText("1 ff 0x10");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Applied successfully."));
    EXPECT_EQ(emu::i2c::registers(board(), 10, 0x50, 32, 3), (std::vector<uint8_t>{0x01, 0xFF, 0x10}));
    EXPECT_EQ(emu::i2c::registers(board(), 2, 0x50, 32, 1), std::vector<uint8_t>{0x00}) << "bus 2 untouched";
}

TEST_F(I2cPageOnBoard, DeviceOnlyOnAnotherAdapterIsNotFound) {
    startDaemon();
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x51");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Apply failed : Device Not Found")) << toasts(page).join("|").toStdString();
}

TEST_F(I2cPageOnBoard, WithoutTheDaemonNothingIsFound) {
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x50");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Apply failed : Device Not Found")) << toasts(page).join("|").toStdString();
}

// ---- GPIO ----

using gpiotest::click;
using gpiotest::switchAt;

template <int Model>
class GpioOn : public PagesOnBoard {
protected:
    int model() const override { return Model; }

    // The page as the desktop user.
    std::unique_ptr<GpioControlCustomWidget> makePage() { return gpiotest::showPage(asDesktopUser(), head_); }
    // Changes to the board from outside the page: as root for a moment (the
    // desktop user may not write the board's tree).
    void asRoot(const std::function<void()>& change) const {
        ASSERT_EQ(::setresuid(-1, 0, -1), 0);
        change();
        ASSERT_EQ(::setresuid(-1, kNobody, -1), 0);
    }
    void setLine(int n, int value) const {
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

// Another client's long tone holds boardlinkd while the page is left: the
// reader's call waits its turn and ends, nothing is cut off, and the board
// answers the next call. Left and shown again, the reader catches up.
TEST_F(GpioOnDioBoard, LeavingDuringAnotherClientsToneCutsNothingOff) {
    board().setVirtualSleep(false);  // the tone really holds the daemon
    startDaemon();
    boardlink::testing::LiveProcess other;
    boardlink::testing::RawClient tone(other.pid());
    ASSERT_EQ(tone.registerSelf(), 1);
    auto page = makePage();
    std::atomic<int> ended{0};  // runs that ended by themselves (counted on the reader's thread)
    QObject::connect(page->worker(), &GpioReaderWorker::finished, [&ended] { ++ended; });
    const std::string ours = boardlink::testing::queueName(boardlink::protocol::requestQueueName(::getpid()));
    mqd_t requests = ::mq_open(ours.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_NE(requests, static_cast<mqd_t>(-1)) << ours;

    tone.send(R"({"msgtype":"request","param":{"duration":3000,"freq":2000,"func":"beep","method":"set"},"trans_id":6,"type":"beep"})");
    ASSERT_TRUE(boardlink::testing::eventually([&] { return speakerTones() == 1; }));
    // The reader's bank read waits behind the tone.
    ASSERT_TRUE(boardlink::testing::eventually([&] { return boardlink::testing::RawClient::waiting(requests) > 0; }));
    ::mq_close(requests);
    page->SetGpioReaderEnable(false);
    EXPECT_FALSE(page->isReaderRunning());
    EXPECT_EQ(ended.load(), 1) << "the reader finished its call and ended, it was not cut off";
    EXPECT_EQ(speakerTones(), 1);

    // A hang here is the library's lock left held: bounded, so it fails.
    auto answer = std::make_shared<std::promise<std::pair<uint32_t, int>>>();
    std::future<std::pair<uint32_t, int>> next = answer->get_future();
    boardpages::BoardCalls* calls = &desktopCalls();
    std::thread([calls, answer] {
        int kind = 0;
        const uint32_t status = calls->GetDeviceProductInfo(&kind);
        answer->set_value({status, kind});
    }).detach();
    ASSERT_EQ(next.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(next.get(), (std::pair<uint32_t, int>{0, 2}));

    for (int round = 0; round < 3; ++round) {
        const bool high = round % 2 == 0;
        setLine(6, high ? 1 : 0);  // pin 7
        page->SetGpioReaderEnable(true);
        EXPECT_TRUE(eventually([&] { return switchAt(*page, 6, 2)->getSwitchValue() == high; })) << round;
        page->SetGpioReaderEnable(false);
    }
}

}  // namespace
