// The four pages offscreen on a recording board.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>

#include "BuzzerCustomWidget.h"
#include "GpioCtrlDelegate.h"
#include "I2CControlCustomWidget.h"
#include "TeskButton.h"
#include "TeskSliderWidget.h"
#include "TeskSwitchButton.h"
#include "TeskTextBox.h"
#include "UsbPwrCtrlDelegate.h"
#include "UsbPwrCtrlModel.h"
#include "UsbSwitchCustomWidget.h"
#include "WatchdogCustomWidget.h"
#include "XMLReadWriteController.h"
#include "board_fixture.h"
#include "emu/i2c_bus.h"
#include "recording_board.h"

namespace {

// ---- watchdog ----

void quitApplication() {
    // quit() does nothing before the event loop runs, so it is queued first and exec() then picks
    // it up and returns at once. This gives the tests the application's quit sequence while the
    // application object itself lives on.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    qApp->exec();
}

// Every test on a board of its own: the pages read files through the
// platform layer.
// Pages made without a board of their own (the watchdog relay) get the
// fixture's, never the process's facade.
class OnBoard : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        boardpages::replaceFacadeCallsForTest(&processBoard_);
    }
    // Takes the replacement away in the reverse order of SetUp, before the base fixture tears its
    // board down.
    void TearDown() override {
        boardpages::replaceFacadeCallsForTest(nullptr);
        BoardTest::TearDown();
    }

    // The facade holds only a pointer to this board. As a member it outlives the test body and
    // TearDown, where the pointer is taken back.
    RecordingBoard processBoard_;
};

class WatchdogRelay : public OnBoard {};
class UsbModel : public OnBoard {};
class UsbPage : public OnBoard {};
class BuzzerPage : public OnBoard {};

// The advanced settings belong to a controller shared by the whole process, and the page writes
// into them. The three values are therefore saved before each test and put back afterwards, or one
// test's switch and timeout would become the next one's start.
class WatchdogPage : public OnBoard {
protected:
    void SetUp() override {
        OnBoard::SetUp();
        advanced_ = data::XMLReadWriteController::Inst()->getAdvanceSetting();
        std::copy(advanced_, advanced_ + 3, saved_);
    }
    void TearDown() override {
        std::copy(saved_, saved_ + 3, advanced_);
        quitApplication();  // the relay goes with its board
        OnBoard::TearDown();
    }
    int* advanced_ = nullptr;
    int saved_[3] = {};
};

// With product class 1 the row starts from the advanced settings, here off and 120 seconds, and
// the board sees nothing but the product query. An answer of 0 agrees with the switch and moves
// only the slider. An answer of 1 flips the switch, which stores the 1 and sends the settings one
// time.
TEST_F(WatchdogPage, ServiceAnswerOnWhileOffSwitchesOnAndSendsOnceMore) {
    RecordingBoard board;
    board.productClass = 1;
    advanced_[0] = 0, advanced_[1] = 0, advanced_[2] = 120;
    WatchdogCustomWidget page(board);
    TeskSliderWidget* row = page.sliderRow();
    EXPECT_FALSE(row->getSwitchValue());
    EXPECT_EQ(row->getSliderValue(), 120);
    // The setting is announced by the shared relay, not by the page under test, so the spy has to
    // listen there.
    QSignalSpy sent(WatchdogCustomWidget::getInst(), &WatchdogCustomWidget::notifyWdtSettingChanged);
    page.wdtSettingRsponsed(0, 90);
    EXPECT_EQ(sent.count(), 0) << "matches the switch: nothing sent";
    EXPECT_EQ(row->getSliderValue(), 90);
    page.wdtSettingRsponsed(1, 90);
    EXPECT_TRUE(row->getSwitchValue());
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent[0][1].toInt(), 3);
    EXPECT_EQ(advanced_[1], 1);
    EXPECT_TRUE(board.calls == QStringList{"GetDeviceProductInfo"}) << board.calls.join(", ").toStdString();
}

// Without a product class set, the row takes its state from the board's wdt: entry 0 is the switch
// and entry 2 the seconds. Renewing stops the watchdog and starts it again, so a refused start
// leaves nothing running and the switch has to go off.
TEST_F(WatchdogPage, RefusedBoardStartTurnsTheSwitchOff) {
    RecordingBoard board;
    board.wdt[0] = 1, board.wdt[2] = 90;
    WatchdogCustomWidget page(board);
    TeskSliderWidget* row = page.sliderRow();
    ASSERT_TRUE(row->getSwitchValue());
    board.status["WDogStart"] = 0xFFFFFCFF;
    board.calls.clear();
    page.renewWDTSetting();
    EXPECT_FALSE(row->getSwitchValue());
    // The third number of the start is half of the timeout: 45 for 90 here, 60 for 120 in the next
    // test. A further entry in the list would mean that turning the switch off had called the
    // board again.
    EXPECT_EQ(board.calls, (QStringList{"WDogStop", "WDogStart 1 1 45 90"})) << "set without running the handler";
}

// A changed timeout needs a stop and then a start. When the stop is refused the start is not
// tried, and the slider has to return to the value still in force.
TEST_F(WatchdogPage, RefusedBoardStopPutsTheSliderBack) {
    RecordingBoard board;
    board.wdt[0] = 1, board.wdt[2] = 90;
    WatchdogCustomWidget page(board);
    TeskSliderWidget* row = page.sliderRow();
    ASSERT_EQ(row->getSliderValue(), 90);
    board.status["WDogStop"] = 0xFFFFFCFF;
    board.calls.clear();
    // setSliderValue alone does not reach the board, so the test emits the signal that a user's
    // change would send.
    row->setSliderValue(120);
    emit row->notifySliderValueChanged();
    EXPECT_EQ(row->getSliderValue(), 90) << "the watchdog still runs with 90 s";
    EXPECT_TRUE(row->getSwitchValue());
    EXPECT_EQ(board.calls, QStringList{"WDogStop"}) << "put back without running the handler";
    board.status["WDogStop"] = 0;
    row->setSliderValue(120);
    emit row->notifySliderValueChanged();
    EXPECT_EQ(row->getSliderValue(), 120);
    EXPECT_EQ(board.calls.last(), "WDogStart 1 1 60 120");
}

TEST_F(WatchdogPage, AnswerOnABoardClassRestartsTheBoardsWatchdog) {
    RecordingBoard board;
    board.wdt[0] = 0, board.wdt[2] = 90;
    WatchdogCustomWidget page(board);
    board.calls.clear();
    // When the switch handler starts the watchdog the slider still holds 90, hence 45 and 90 in
    // the call. The slider then takes the answer's 100, which records no further call.
    page.wdtSettingRsponsed(1, 100);
    EXPECT_EQ(board.calls, (QStringList{"WDogStop", "WDogStart 1 1 45 90"})) << "the switch runs first, then the slider";
    EXPECT_EQ(page.sliderRow()->getSliderValue(), 100);
}

// The test sets no watchdog state on the board, yet the switch shows on: for product class 3 the
// row is fixed.
TEST_F(WatchdogPage, LockedRowIsDisabledWithTheSliderHidden) {
    RecordingBoard board;
    board.productClass = 3;
    WatchdogCustomWidget page(board);
    EXPECT_FALSE(page.sliderRow()->isEnabled());
    EXPECT_TRUE(page.sliderRow()->getSwitchValue());
    EXPECT_EQ(page.findChild<QLabel*>("watchdogLabel")->text(),
              "If the system crashes or runs abnormally, it will automatically restart after a timeout.");
}

TEST_F(WatchdogRelay, GoneWhenTheApplicationQuits) {
    // QPointer turns null when its object is deleted, so it can be asked after the quit, where a
    // plain pointer would dangle.
    QPointer<WatchdogCustomWidget> relay = WatchdogCustomWidget::getInst();
    ASSERT_TRUE(relay);
    EXPECT_EQ(relay, WatchdogCustomWidget::getInst());
    quitApplication();
    EXPECT_TRUE(relay.isNull());
}

// ---- USB power ----

QMouseEvent release(QPoint at, Qt::MouseButton button) {
    // A release names the button that went up, while the set of buttons still held is empty. The
    // tests keep the event in a variable because editorEvent takes a non-const pointer.
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(at), QPointF(at), button, Qt::NoButton, Qt::NoModifier);
}

// The mask selects ports 0, 2 and 12. Port 12 is beyond the ports asked for, and port 1 has a name
// but cannot be switched, which leaves two rows. Row 1 is therefore port 2, so a row has to go
// through portOfRow before it is used as a port number. Bit 2 of powered makes that row on and row
// 0 off.
TEST_F(UsbModel, SwitchablePortsWithNamesInOrder) {
    RecordingBoard board;
    board.switchable = 0b101 | (1u << 12);
    board.powered = 0b100;
    board.portNames = {{0, "USB1,USB2,USB3"}, {1, "USB4"}, {2, "USB5"}, {12, "never"}};
    UsbPwrCtrlModel model(board);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "USB1 / USB2 / USB3");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "USB5");
    EXPECT_FALSE(model.data(model.index(0, 1)).toBool());
    EXPECT_TRUE(model.data(model.index(1, 1)).toBool());
    EXPECT_EQ(model.portOfRow(1), 2);
    EXPECT_FALSE(model.data(model.index(0, 0), Qt::EditRole).isValid());
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "Power Switch");
    EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    EXPECT_FALSE(board.calls.contains("GetUsbPowerAvailableUsbPort 10 200")) << "ports 0 to 9 only";
    EXPECT_TRUE(board.calls.contains("GetUsbPowerAvailableUsbPort 9 200"));
}

// Support and status are both needed to fill the table, so the failure of either one leaves no
// rows. Each pass has a fresh board, so the two failures are tried one at a time.
TEST_F(UsbModel, FailedQueriesLeaveTheTableEmpty) {
    for (const char* op : {"GetUsbPowerSWSupport", "GetUsbPowerStatusByGroup"}) {
        RecordingBoard board;
        board.switchable = 1;
        board.portNames = {{0, "USB1"}};
        board.status[op] = 0xFFFFF0FF;
        UsbPwrCtrlModel model(board);
        EXPECT_EQ(model.rowCount(), 0) << op;
    }
}

// The name has 300 letters and the query offers room for 200, so exactly 200 may come through.
TEST_F(UsbModel, LongNameStaysWithinItsBuffer) {
    RecordingBoard board;
    board.switchable = 1;
    board.portNames = {{0, std::string(300, 'A')}};
    UsbPwrCtrlModel model(board);
    EXPECT_EQ(model.data(model.index(0, 0)).toString().size(), 200);
}

TEST_F(UsbPage, ClickInsideTheSwitchTogglesARefusalSnapsBack) {
    RecordingBoard board;
    board.switchable = 0b11;
    board.powered = 0b01;
    board.portNames = {{0, "USB1"}, {1, "USB2,USB3"}};
    UsbSwitchCustomWidget page(board);
    page.resize(800, 400);
    page.show();
    QTableView* table = page.table();
    UsbPwrCtrlModel* model = page.model();
    QStyleOptionViewItem option;
    const QModelIndex cell = model->index(0, 1);
    // The delegate works out the switch's place from this rectangle alone. It has to be the cell's
    // real one, which is why the page gets a size and is shown first.
    option.rect = table->visualRect(cell);
    const QRect sw = UsbPwrCtrlDelegate::switchRect(option.rect);
    EXPECT_EQ(sw.size(), QSize(40, 20));
    // Drops the queries made while the page was built, so that the list holds only what the clicks
    // cause.
    board.calls.clear();

    // One pixel left of the switch is still inside the cell but must not count as a click on it.
    auto outside = release(sw.topLeft() - QPoint(1, 0), Qt::LeftButton);
    EXPECT_FALSE(page.delegate()->editorEvent(&outside, model, option, cell));
    auto right = release(sw.center(), Qt::RightButton);
    page.delegate()->editorEvent(&right, model, option, cell);
    EXPECT_TRUE(board.calls.isEmpty());

    // QRect::bottomRight is the last pixel that still belongs to the rectangle, at offset 39, 19
    // of a 40 by 20 switch, so it must count as a hit.
    auto inside = release(sw.bottomRight(), Qt::LeftButton);
    EXPECT_TRUE(page.delegate()->editorEvent(&inside, model, option, cell));
    // Port 0 was on, so the click asks for off. The two numbers are the port and the wanted state.
    EXPECT_EQ(board.calls, QStringList{"SetUsbPowerBySingle 0 0"});
    EXPECT_FALSE(model->data(cell).toBool());

    board.status["SetUsbPowerBySingle"] = 0xFFFFFBFF;
    // The click is handled even though the board refuses it, so the result stays true and only the
    // cell's value tells the refusal.
    EXPECT_TRUE(page.delegate()->editorEvent(&inside, model, option, cell));
    EXPECT_FALSE(model->data(cell).toBool()) << "refused: snaps back to off";
    EXPECT_TRUE(page.delegate()->editorEvent(&inside, model, option, cell));
    EXPECT_EQ(board.calls.last(), "SetUsbPowerBySingle 0 1") << "the next click tries again";
    EXPECT_EQ(model->data(model->index(1, 0)).toString(), "USB2 / USB3");
}

// ---- I2C ----

const std::string kDesignWare = "Synopsys DesignWare I2C adapter";

// Each test gets a page on a board with one matching adapter, number 10. That bus is found only
// once a test puts an answer for it into probeAnswers; until then the search comes back empty.
class I2cPage : public emu::testing::BoardTest {
protected:
    template <typename T>
    T* child(const char* name) {
        // Children are found by object name and type, so both must match what the page sets. The
        // check only records a failure and null is still returned.
        T* w = page_->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void SetUp() override {
        BoardTest::SetUp();
        emu::i2c::addAdapter(board(), 10, emu::i2c::kPlainAdapter, kDesignWare);
        page_ = std::make_unique<I2CControlCustomWidget>(calls_);
    }
    // Text set from code is followed by the box's own signal, which makes the page check the input
    // and update the error text and Apply.
    void type(const char* box, const QString& text) {
        child<TeskTextBox>(box)->setEditText(text);
        emit child<TeskTextBox>(box)->TriggerValidator();
    }
    // Toasts are recognised by class name. Ones shown earlier may still be among the page's
    // children, so callers look for a text with contains instead of comparing the whole list.
    QStringList toasts() {
        QStringList texts;
        for (QWidget* w : page_->findChildren<QWidget*>())
            if (w->inherits("TeskToast"))
                for (QLabel* l : w->findChildren<QLabel*>())
                    if (!l->text().isEmpty()) texts << l->text();
        return texts;
    }
    bool applyEnabled() { return child<TeskButton>("ApplyBtn")->isEnabled(); }

    RecordingBoard calls_;
    // Declared after calls_ and so destroyed before it, because the page uses that board for its
    // calls.
    std::unique_ptr<I2CControlCustomWidget> page_;
};

TEST_F(I2cPage, ReadShowsTheBytes) {
    EXPECT_FALSE(applyEnabled());
    type("addressEdit", "50");
    EXPECT_EQ(child<TeskTextBox>("addressEdit")->errorText(), "Invalid address 50");
    EXPECT_FALSE(applyEnabled());
    type("addressEdit", "0x50");
    EXPECT_EQ(child<TeskTextBox>("addressEdit")->errorText(), "");
    EXPECT_TRUE(applyEnabled()) << "command 0 and byte count 1 are valid at start";
    type("commandEdit", "16");
    type("byteCntEdit", "3");
    calls_.probeAnswers = {{10, 0}};
    calls_.readBytes = {0x00, 0x7F, 0xA5};
    emit child<TeskButton>("ApplyBtn")->pressed();
    // The bus is the one that answered the probe, and the address is sent in its shifted form,
    // 0x50 as 0xa0.
    EXPECT_EQ(calls_.calls.last(), "I2CReadTransfer 10 0xa0 16 3 3");
    EXPECT_EQ(child<QTextEdit>("ContentEdit")->toPlainText(), "0x00 0x7F 0xA5 ");
    EXPECT_TRUE(toasts().contains("Applied successfully."));
    EXPECT_TRUE(applyEnabled());
}

TEST_F(I2cPage, WriteSendsTheBytesAndFailuresSayWhy) {
    type("addressEdit", "0x50");
    type("commandEdit", "32");
    // Setting the value and announcing the change are separate steps. Once switched to writing,
    // the text box becomes the input and the byte count is hidden, since the count now follows
    // from the data.
    emit child<TeskSwitchButton>("switchBtn")->setSwitchValue(true);
    emit child<TeskSwitchButton>("switchBtn")->notifySwitchValueChanged();
    EXPECT_FALSE(child<QTextEdit>("ContentEdit")->isReadOnly());
    EXPECT_TRUE(child<QWidget>("ByteCntWidget")->isHidden());
    EXPECT_FALSE(applyEnabled()) << "no data yet";
    // QTextEdit reports a change made with setPlainText itself, so no signal has to be sent by
    // hand here.
    child<QTextEdit>("ContentEdit")->setPlainText("1 100");
    EXPECT_FALSE(applyEnabled());
    child<QTextEdit>("ContentEdit")->setPlainText("1 ff 0x10");
    ASSERT_TRUE(applyEnabled());
    calls_.probeAnswers = {{10, 0}};
    emit child<TeskButton>("ApplyBtn")->pressed();
    // The closing 3 is the number of pieces in the text, and written holds their values.
    EXPECT_EQ(calls_.calls.last(), "I2CWriteTransfer 10 0xa0 32 3");
    EXPECT_EQ(calls_.written, (std::vector<uint8_t>{0x01, 0xFF, 0x10}));

    calls_.status["I2CWriteTransfer"] = 0xFFFFF0FF;
    emit child<TeskButton>("ApplyBtn")->pressed();
    EXPECT_TRUE(toasts().contains("Apply failed : API Error, errorcode = 4294963455")) << toasts().join("|").toStdString();
    // The write is still set to fail with the other code. Getting Device Not Found instead shows
    // that the apply ended at the bus search, before any transfer.
    calls_.probeAnswers.clear();
    emit child<TeskButton>("ApplyBtn")->pressed();
    EXPECT_TRUE(toasts().contains("Apply failed : Device Not Found"));
}

TEST_F(I2cPage, ReadWithoutABusFailsAndKeepsTheText) {
    type("addressEdit", "0x51");
    child<QTextEdit>("ContentEdit")->setPlainText("0x01 ");
    emit child<TeskButton>("ApplyBtn")->pressed();
    EXPECT_TRUE(toasts().contains("Apply failed : Device Not Found"));
    EXPECT_EQ(child<QTextEdit>("ContentEdit")->toPlainText(), "0x01 ");
    // Transfer is part of the names of both the read and the write call, so one search rules out
    // either.
    EXPECT_FALSE(calls_.calls.join(" ").contains("Transfer"));
}

TEST_F(I2cPage, ClearEmptiesTheInputsAndDisablesApply) {
    type("addressEdit", "0x50");
    ASSERT_TRUE(applyEnabled());
    emit child<TeskButton>("ClearBtn")->pressed();
    EXPECT_EQ(child<TeskTextBox>("commandEdit")->editText(), "");
    EXPECT_EQ(child<TeskTextBox>("byteCntEdit")->editText(), "");
    EXPECT_FALSE(applyEnabled());
    // An emptied box is checked like a fresh one: 256 is just above the command's range and 0 just
    // below the byte count's.
    type("commandEdit", "256");
    EXPECT_EQ(child<TeskTextBox>("commandEdit")->errorText(), "Invalid comment/offset 256");
    type("byteCntEdit", "0");
    EXPECT_EQ(child<TeskTextBox>("byteCntEdit")->errorText(), "Invalid byteCnt 0");
}

// ---- buzzer ----

TEST_F(BuzzerPage, TestSendsTheRowsResetSendsNothing) {
    // 37 and 1000 are the values the rows start with, and Reset returns to them. The frequency is
    // cut from 40000 to 32767, while 30000 is within the duration's range and passes unchanged.
    // The count of two calls at the end proves that Reset only moved the rows.
    RecordingBoard board;
    BuzzerCustomWidget page(board);
    emit page.testButton()->pressed();
    EXPECT_EQ(board.calls, QStringList{"SetBeep 37 1000"});
    page.freqRow()->setSliderValue(40000);
    page.durationRow()->setSliderValue(30000);
    emit page.testButton()->pressed();
    EXPECT_EQ(board.calls.last(), "SetBeep 32767 30000") << "the row keeps to its range";
    emit page.resetButton()->pressed();
    EXPECT_EQ(page.freqRow()->getSliderValue(), 37);
    EXPECT_EQ(page.durationRow()->getSliderValue(), 1000);
    EXPECT_EQ(board.calls.size(), 2);
}

// The pages light the row under the pointer by setting the delegate's
// "hoverRow" property: a property Qt takes only when it can also be read.
TEST(RowDelegates, TakeTheHoverRowAsAProperty) {
    UsbPwrCtrlDelegate usb;
    GpioCtrlDelegate gpio;
    for (QObject* delegate : {static_cast<QObject*>(&usb), static_cast<QObject*>(&gpio)}) {
        SCOPED_TRACE(delegate->metaObject()->className());
        // setProperty returns true only for a declared, writable property. For an unknown name it
        // would return false and still store a dynamic property, and reading that back would give
        // 2 as well. So the return value and the delegates' own getters are what prove the point.
        EXPECT_TRUE(delegate->setProperty("hoverRow", 2));
        EXPECT_EQ(delegate->property("hoverRow").toInt(), 2);
    }
    EXPECT_EQ(usb.hoverRow(), 2);
    EXPECT_EQ(gpio.hoverRow(), 2);
}

}  // namespace
