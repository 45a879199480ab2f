// The GPIO page on a recording board: the pin model and the level reader
// without widgets, then the page offscreen.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QScrollBar>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTableView>
#include <QThread>
#include <functional>

#include "GpioReaderWorker.h"
#include "gpio_page_support.h"
#include "recording_board.h"

namespace {

using gpiotest::click;
using gpiotest::switchAt;

// Directions as the board counts them. The model's column 1 is the other way round: true means
// OUT, so setting it to true sends a 0.
constexpr unsigned kOut = 0, kIn = 1;

// The ids the model asked levels of, in order.
QStringList levelReads(const RecordingBoard& board) {
    // Reads with id 0x10000 fetch the whole bank word for the reader and are left out. From
    // "GpioGetLevel 0x4 0x1" the second word, "0x4", is kept.
    QStringList ids;
    for (const QString& c : board.calls)
        if (c.startsWith("GpioGetLevel ") && !c.startsWith("GpioGetLevel 0x10000")) ids << c.section(' ', 1, 1);
    return ids;
}

// Returns the pin count and the input count as the head line receives them. The signal is
// delivered before UpdateInOutState() returns; if none came, value(0) gives an empty list and the
// comparison fails cleanly.
QList<QVariant> counts(GpioCtrlModel& model) {
    QSignalSpy spy(&model, &GpioCtrlModel::notifyUpdateInOutState);
    model.UpdateInOutState();
    return spy.value(0);
}

// ---- the model ----

TEST(GpioModel, NoRowsWithoutGpioOnAClassTwoBoard) {
    struct Case {
        const char* what;
        std::function<void(RecordingBoard&)> set;
    };
    // Each case spoils one condition of a board that would otherwise have GPIO rows. A failed read
    // must count as "no", not as a default that shows pins.
    const Case cases[] = {
        {"class 1", [](RecordingBoard& b) { b.productClass = 1; }},
        {"class 3", [](RecordingBoard& b) { b.productClass = 3; }},
        {"class unread", [](RecordingBoard& b) { b.status["GetDeviceProductInfo"] = boardpages::kStatusNotReady; }},
        {"no GPIO", [](RecordingBoard& b) { b.functions[4] = false; }},
        {"support unread", [](RecordingBoard& b) { b.status["GetFunctionSupport"] = boardpages::kStatusNotReady; }},
    };
    for (const Case& c : cases) {
        RecordingBoard board;
        // Applied before the model is built, because the constructor already reads the board.
        c.set(board);
        GpioCtrlModel model(board, nullptr, 8, 3);
        EXPECT_EQ(model.rowCount(), 0) << c.what;
        // The counts are still announced, as zeros, so the head line has something to show.
        EXPECT_EQ(counts(model), (QList<QVariant>{0, 0})) << c.what;
        EXPECT_TRUE(levelReads(board).isEmpty()) << c.what;
    }
}

// Rows 0 to 3 are outputs on ids 0x40 to 0x43, and rows 4 to 7 are inputs on 0x30 to 0x33. Neither
// direction can be changed.
TEST(GpioModel, PinTypeOneHasFixedDirectionsOnItsOwnIds) {
    RecordingBoard board;
    board.pinType = 1;
    GpioCtrlModel model(board, nullptr, 8, 3);
    ASSERT_EQ(model.rowCount(), 8);
    EXPECT_EQ(levelReads(board), (QStringList{"0x40", "0x41", "0x42", "0x43", "0x30", "0x31", "0x32", "0x33"}));
    EXPECT_FALSE(board.calls.join(',').contains("GpioGetDirection")) << "directions are the header's";
    for (int row = 0; row < 8; ++row) EXPECT_EQ(model.data(model.index(row, 1)).toBool(), row < 4) << row;
    EXPECT_EQ(counts(model), (QList<QVariant>{8, 4}));
    // The list for the reader holds pin numbers, not the board's ids: pin 4 here is id 0x30.
    EXPECT_EQ(model.GetGpioIdsToMonitor(), (QList<int>{4, 5, 6, 7}));
    board.calls.clear();
    // Tries the opposite direction first and then the present one; both are refused before any
    // board call.
    for (int row = 0; row < 8; ++row) {
        EXPECT_FALSE(model.setData(model.index(row, 1), row >= 4)) << row;
        EXPECT_FALSE(model.setData(model.index(row, 1), row < 4)) << row;
    }
    EXPECT_TRUE(board.calls.isEmpty()) << board.calls.join(", ").toStdString();
    // An output's level goes to the board, an input's never.
    EXPECT_TRUE(model.setData(model.index(1, 2), true));
    EXPECT_TRUE(model.setData(model.index(5, 2), true));
    // Row 1 is id 0x41, which is 65. The level of row 5, an input, was stored in the model without
    // a call.
    EXPECT_EQ(board.calls, QStringList{"GpioSetLevel 65 1 1"});
}

TEST(GpioModel, PinTypeTwoAndUnknownTypes) {
    RecordingBoard board;
    board.pinType = 2;
    GpioCtrlModel model(board, nullptr, 8, 3);
    ASSERT_EQ(model.rowCount(), 16);
    // Pins 0 to 7 count up from 0x40 and pins 8 to 15 from 0x30: pin 7 is 0x47 = 71, pin 8 is 0x30
    // = 48 and pin 15 is 0x37 = 55.
    EXPECT_EQ(model.TransPinToGPIOId(7), 71);
    EXPECT_EQ(model.TransPinToGPIOId(8), 48);
    EXPECT_EQ(model.TransPinToGPIOId(15), 55);
    EXPECT_EQ(counts(model), (QList<QVariant>{16, 8}));

    RecordingBoard other;
    // A type the model does not know still gets 16 fixed-direction rows, but no ids. The -1
    // reaches the board as 0xffffffff, once for each row.
    other.pinType = 5;
    GpioCtrlModel unknown(other, nullptr, 8, 3);
    EXPECT_TRUE(unknown.isDiDo());
    EXPECT_EQ(unknown.TransPinToGPIOId(0), -1);
    EXPECT_TRUE(levelReads(other).count("0xffffffff") == 16) << levelReads(other).join(',').toStdString();
}

TEST(GpioModel, PlainGpioHasEightPinsOrTwentyFourWithExtendedIo) {
    // Function 9 is the extended IO that raises the pin count from 8 to 24; everything else must
    // hold for both sizes.
    for (bool extended : {false, true}) {
        RecordingBoard board;
        board.functions[9] = extended;
        board.directions = {{0, kOut}, {3, kOut}};
        GpioCtrlModel model(board, nullptr, 8, 3);
        const int pins = extended ? 24 : 8;
        ASSERT_EQ(model.rowCount(), pins);
        QStringList ids;
        // On a plain GPIO board the id is the pin number itself, written in hex: pin 23 is "0x17".
        for (int p = 0; p < pins; ++p) ids << QString("0x%1").arg(p, 0, 16);
        EXPECT_EQ(levelReads(board), ids);
        // One past the last pin and a negative pin both give -1, so no id is made up for them.
        EXPECT_EQ(model.TransPinToGPIOId(pins), -1);
        EXPECT_EQ(model.TransPinToGPIOId(-1), -1);
        // Pins 0 and 3 are outputs, which leaves 6 inputs of 8, or 22 of 24.
        EXPECT_EQ(counts(model), (QList<QVariant>{pins, pins - 2}));
        EXPECT_TRUE(model.data(model.index(3, 1)).toBool());
        // The number shown counts from 1, so pin 23 appears as "24".
        EXPECT_EQ(model.data(model.index(pins - 1, 0)).toString(), QString::number(pins));
        EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "IN / OUT");
        EXPECT_FALSE(model.data(model.index(0, 1), Qt::EditRole).isValid());
        // The cells take no input of their own; the operator works through the switches that the
        // page places on them.
        EXPECT_EQ(model.flags(model.index(0, 0)), Qt::NoItemFlags);
    }
}

// A pin the board cannot read has no row; the rows after it keep their own
// pins for the number shown, the board calls and the reader.
TEST(GpioModel, UnreadablePinLeavesTheOthersOnTheirOwnPins) {
    RecordingBoard board;
    // Pin 2 fails, so row 2 belongs to pin 3 and every later row is one behind its pin.
    board.failingIds = {2};
    board.directions = {{3, kOut}};
    GpioCtrlModel model(board, nullptr, 8, 3);
    ASSERT_EQ(model.rowCount(), 7);
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "4");
    EXPECT_EQ(model.rowOfPin(3), 2);
    EXPECT_EQ(model.rowOfPin(2), -1);
    // Pin 2 is missing because it has no row, and pin 3 because it is an output.
    EXPECT_EQ(model.GetGpioIdsToMonitor(), (QList<int>{0, 1, 4, 5, 6, 7}));
    board.calls.clear();
    EXPECT_TRUE(model.setData(model.index(2, 2), true));
    EXPECT_TRUE(model.setData(model.index(3, 1), true));
    // Row 2 writes to pin 3 and row 3 to pin 4, not to pins 2 and 3. After a switch to output the
    // level is read back from the board.
    EXPECT_EQ(board.calls, (QStringList{"GpioSetLevel 3 1 1", "GpioSetDirection 4 1 0", "GpioGetLevel 0x4 0x1"}));
}

TEST(GpioModel, DirectionSwitchesMoveThePinInAndOutOfTheMonitoredList) {
    RecordingBoard board;
    board.directions = {{0, kOut}};
    // Pin 5 starts high and is set low before the switch, so the level checked below can only come
    // from a new read.
    board.levels = {{5, 1}};
    GpioCtrlModel model(board, nullptr, 8, 3);
    ASSERT_EQ(model.GetGpioIdsToMonitor(), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    QSignalSpy state(&model, &GpioCtrlModel::notifyUpdateInOutState);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    board.levels[5] = 0;  // what the pin drives once it is an output
    EXPECT_TRUE(model.setData(model.index(5, 1), true));
    EXPECT_EQ(model.GetGpioIdsToMonitor(), (QList<int>{1, 2, 3, 4, 6, 7}));
    // The change is announced with the new totals: 7 inputs become 6.
    EXPECT_EQ(state.value(0), (QList<QVariant>{8, 6}));
    EXPECT_FALSE(model.data(model.index(5, 2)).toBool());
    ASSERT_EQ(changed.size(), 1);
    // One signal covers the whole row, because a new direction can change the level as well.
    EXPECT_EQ(changed[0][0].toModelIndex(), model.index(5, 0));
    EXPECT_EQ(changed[0][1].toModelIndex(), model.index(5, 2));

    EXPECT_TRUE(model.setData(model.index(5, 1), false));
    // Pin 5 returns at the end of the list, not at its old place. Code that uses the list must not
    // expect it to be sorted.
    EXPECT_EQ(model.GetGpioIdsToMonitor(), (QList<int>{1, 2, 3, 4, 6, 7, 5}));
    EXPECT_EQ(state.value(1), (QList<QVariant>{8, 7}));

    // Refused by the board: nothing changes.
    board.status["GpioSetDirection"] = boardpages::kStatusInvalidParameter;
    // The refusal comes back as false; the input count stays at 7 and no third announcement is
    // sent.
    EXPECT_FALSE(model.setData(model.index(1, 1), true));
    EXPECT_EQ(model.inputCount(), 7);
    EXPECT_EQ(state.size(), 2);
}

TEST(GpioModel, LevelsOfInputsAreStoredWithoutACallOutputsGoToTheBoard) {
    RecordingBoard board;
    board.directions = {{0, kOut}};
    GpioCtrlModel model(board, nullptr, 8, 3);
    board.calls.clear();
    // The same value as the stored one counts as no change and returns false, as a refusal does.
    EXPECT_FALSE(model.setData(model.index(4, 2), false)) << "unchanged";
    EXPECT_TRUE(model.setData(model.index(4, 2), true));
    EXPECT_TRUE(model.data(model.index(4, 2)).toBool());
    EXPECT_TRUE(board.calls.isEmpty());
    board.status["GpioSetLevel"] = boardpages::kStatusInvalidParameter;
    EXPECT_FALSE(model.setData(model.index(0, 2), true));
    // The model keeps the old level when the board refuses, so it never shows a level that was not
    // set.
    EXPECT_FALSE(model.data(model.index(0, 2)).toBool());
    EXPECT_EQ(board.calls, QStringList{"GpioSetLevel 0 1 1"});
}

// ---- the reader ----

TEST(GpioReader, ReportsChangedPinsOfTheBankWordOnly) {
    RecordingBoard board;
    board.bankWord = 0b10;
    GpioReaderWorker reader(board);
    ASSERT_TRUE(reader.isWorkerAvailable());
    // A pin's bit is its number within a 32-bit word: 33 is bit 1 and 4 is bit 4, together the
    // mask 0x12. Setting the list also reads the word, which becomes the state that later polls
    // are compared with.
    reader.setGpioIdsToMonitor({33, 4});
    EXPECT_EQ(board.calls.last(), "GpioGetLevel 0x10000 0x12") << "pin 33 is bit 1";
    QSignalSpy read(&reader, &GpioReaderWorker::gpioLevelRead);
    QSignalSpy errors(&reader, &GpioReaderWorker::errorOccurred);
    EXPECT_TRUE(reader.pollOnce());
    EXPECT_EQ(read.size(), 0) << "the word read with the list";
    // Bit 1 falls and bit 4 rises. The two reports follow the order of the list, so 33 comes
    // before 4.
    board.bankWord = 0b10000;
    EXPECT_TRUE(reader.pollOnce());
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(read[0], (QList<QVariant>{33, 0u}));
    EXPECT_EQ(read[1], (QList<QVariant>{4, 1u}));
    EXPECT_TRUE(reader.pollOnce());
    EXPECT_EQ(read.size(), 2);

    board.status["GpioGetLevel"] = boardpages::kStatusNotReady;
    EXPECT_FALSE(reader.pollOnce());
    // A lasting failure is reported at every poll, not just at the first.
    EXPECT_FALSE(reader.pollOnce());
    EXPECT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0][0].toString(), "Failed to read GPIO full mask level.");

    // The failing status is still set, so a poll that succeeds now shows that no read was tried.
    reader.handOverGpioIdsToMonitor({});
    board.calls.clear();
    EXPECT_TRUE(reader.pollOnce());
    EXPECT_TRUE(board.calls.isEmpty()) << "no inputs, no call";
}

TEST(GpioReader, NotAvailableOffClassTwoAndNoListIsAnError) {
    RecordingBoard board;
    board.productClass = 3;
    GpioReaderWorker off(board);
    QSignalSpy offFinished(&off, &GpioReaderWorker::finished);
    // On a board outside class 2 the call returns at once and does not announce an end, since no
    // loop ever began.
    off.startPolling();
    EXPECT_FALSE(off.isWorkerAvailable());
    EXPECT_EQ(offFinished.size(), 0);

    RecordingBoard two;
    GpioReaderWorker unset(two);
    QSignalSpy errors(&unset, &GpioReaderWorker::errorOccurred);
    QSignalSpy finished(&unset, &GpioReaderWorker::finished);
    // Without a list the error is followed by finished, so a thread that waits for that signal can
    // still end.
    unset.startPolling();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][0].toString(), "m_gpioIdsToMonitor not set in GpioReaderWorker.");
    EXPECT_EQ(finished.size(), 1);
}

// A stop ends the reader's wait at once, however long its period; a stop
// before the loop begins is kept.
TEST(GpioReader, StopWakesTheSleepingLoop) {
    RecordingBoard board;
    GpioReaderWorker reader(board);
    // One hour, far beyond the 20 s limit below, so only a real wake-up can end the wait in time.
    reader.setPollingInterval(3600 * 1000);
    // The starting word is read here, before bankWord changes, so the first period finds a change
    // on pin 0 to report.
    reader.setGpioIdsToMonitor({0});
    QThread thread;
    reader.moveToThread(&thread);
    QObject::connect(&thread, &QThread::started, &reader, &GpioReaderWorker::startPolling);
    // The QThread object belongs to the test's thread, which blocks in wait() and runs no event
    // loop. A queued quit would never arrive; a direct one runs in the reader's thread.
    QObject::connect(&reader, &GpioReaderWorker::finished, &thread, &QThread::quit, Qt::DirectConnection);
    QSemaphore read;
    // With no receiver object the lambda runs on the reader's thread, so it only touches a
    // semaphore.
    QObject::connect(&reader, &GpioReaderWorker::gpioLevelRead, [&read] { read.release(); });
    {
        std::lock_guard lock(board.gpioMutex);
        board.bankWord = 1;
    }
    thread.start();
    ASSERT_TRUE(read.tryAcquire(1, 20000));  // the first period ran; the loop sleeps now
    reader.stopPolling();
    EXPECT_TRUE(thread.wait(QDeadlineTimer(20000)));

    // rearm() clears the first stop so the reader can run again. The next stop is given before the
    // thread starts; if it were lost, the loop would sleep for an hour and the wait would fail.
    reader.rearm();
    reader.stopPolling();
    thread.start();
    EXPECT_TRUE(thread.wait(QDeadlineTimer(20000)));
}

// ---- the page, offscreen ----

class GpioPage : public ::testing::Test {
protected:
    // The page with its reader stopped, so the test alone calls the board.
    std::unique_ptr<GpioControlCustomWidget> makePage() {
        auto page = gpiotest::showPage(board, head);
        page->SetGpioReaderEnable(false);
        return page;
    }

    // Board and head line are members, so they outlive the page that each test holds as a local
    // and that refers to them.
    RecordingBoard board;
    GpioTopRightWidget head;
};

TEST_F(GpioPage, EightPinsThreeInputs) {
    // Set before the page is made, because the model reads the directions when it is built.
    for (unsigned id = 0; id < 8; ++id) board.directions[id] = id == 1 || id == 4 || id == 6 ? kIn : kOut;
    auto page = makePage();
    EXPECT_EQ(page->model()->rowCount(), 8);
    EXPECT_EQ(head.text(), "Current setting: 8 Pins (3 IN / 5 OUT)");
    EXPECT_FALSE(page->sideScrollBar()->isVisibleTo(page.get()));
    for (int row = 0; row < 8; ++row) {
        TeskSwitchButton* direction = switchAt(*page, row, 1);
        TeskSwitchButton* level = switchAt(*page, row, 2);
        ASSERT_TRUE(direction && level) << row;
        const bool input = row == 1 || row == 4 || row == 6;
        EXPECT_TRUE(direction->isEnabled());
        EXPECT_EQ(direction->getSwitchValue(), !input) << row;
        // The level can be switched only on an output; on an input it just shows the reading.
        EXPECT_EQ(level->isEnabled(), !input) << row;
        EXPECT_EQ(direction->property("name").toString(), QString("switch_direction_%1").arg(row));
        EXPECT_EQ(level->size(), QSize(160, 28));
    }
}

TEST_F(GpioPage, SwitchingToInputDisablesTheLevelARefusalFlipsBack) {
    for (unsigned id = 0; id < 8; ++id) board.directions[id] = kOut;
    auto page = makePage();
    EXPECT_EQ(head.text(), "Current setting: 8 Pins (0 IN / 8 OUT)");
    TeskSwitchButton* direction = switchAt(*page, 2, 1);
    TeskSwitchButton* level = switchAt(*page, 2, 2);
    ASSERT_TRUE(level->isEnabled());
    board.calls.clear();
    click(direction, false);
    // Pin 2, direction 1 for input. No level is read back here, unlike after a switch to output.
    EXPECT_EQ(board.calls, QStringList{"GpioSetDirection 2 1 1"});
    EXPECT_FALSE(direction->getSwitchValue());
    EXPECT_FALSE(level->isEnabled());
    EXPECT_EQ(head.text(), "Current setting: 8 Pins (1 IN / 7 OUT)");

    board.status["GpioSetLevel"] = boardpages::kStatusInvalidParameter;
    TeskSwitchButton* other = switchAt(*page, 3, 2);
    // The click moves the switch to High first; the page has to set it back once the board
    // refuses.
    click(other, true);
    EXPECT_FALSE(other->getSwitchValue()) << "refused: back to Low";
    board.status["GpioSetDirection"] = boardpages::kStatusInvalidParameter;
    click(direction, true);
    EXPECT_FALSE(direction->getSwitchValue()) << "refused: back to IN";
    EXPECT_EQ(head.text(), "Current setting: 8 Pins (1 IN / 7 OUT)");
}

// The reader may have queued a reading of a pin before the operator made it
// an output: the reading arrives after the switch and must not drive it.
TEST_F(GpioPage, AReadingQueuedBeforeASwitchToOutputDrivesNothing) {
    auto page = makePage();  // every pin an input, all low
    // Pin 2 is an output from here on. The call to onGpioLevelRead() below stands for a reading
    // that was already on its way.
    click(switchAt(*page, 2, 1), true);
    ASSERT_TRUE(switchAt(*page, 2, 1)->getSwitchValue());
    board.calls.clear();
    page->onGpioLevelRead(2, 1);
    // Storing the late reading through the model would send GpioSetLevel and drive the new output
    // high.
    EXPECT_TRUE(board.calls.isEmpty()) << board.calls.join(", ").toStdString();
    EXPECT_FALSE(page->model()->data(page->model()->index(2, 2)).toBool());
    EXPECT_FALSE(switchAt(*page, 2, 2)->getSwitchValue());
    // The inputs still take their readings.
    page->onGpioLevelRead(3, 1);
    EXPECT_TRUE(switchAt(*page, 3, 2)->getSwitchValue());
    EXPECT_TRUE(board.calls.isEmpty());
}

// Every click is a request, also on the segment already selected: a refusal
// shows the pin as it is, not the other segment.
TEST_F(GpioPage, ARefusedClickOnTheSelectedSegmentShowsThePinAsItIs) {
    for (unsigned id = 0; id < 8; ++id) board.directions[id] = kOut;
    // The pin starts as an output at High, so both clicks below hit the segment that is already
    // selected.
    board.levels[3] = 1;
    auto page = makePage();
    TeskSwitchButton* direction = switchAt(*page, 3, 1);
    TeskSwitchButton* level = switchAt(*page, 3, 2);
    ASSERT_TRUE(level->getSwitchValue());
    board.status["GpioSetLevel"] = boardpages::kStatusInvalidParameter;
    click(level, true);
    // Undoing a refused click by simply toggling would show Low here. The switch has to be set
    // from the pin's stored state.
    EXPECT_TRUE(level->getSwitchValue()) << "still High";
    board.status["GpioSetDirection"] = boardpages::kStatusInvalidParameter;
    click(direction, true);
    EXPECT_TRUE(direction->getSwitchValue()) << "still OUT";
    EXPECT_TRUE(level->isEnabled());
}

TEST_F(GpioPage, DiDoBoardHasFixedDirections) {
    board.pinType = 1;
    auto page = makePage();
    EXPECT_EQ(head.text(), "Current setting: 8 Pins (4 IN / 4 OUT)");
    // Rows 0 to 3 are the outputs: their direction is locked at OUT and their level can be
    // switched. Rows 4 to 7 are the reverse.
    for (int row = 0; row < 8; ++row) {
        EXPECT_FALSE(switchAt(*page, row, 1)->isEnabled()) << row;
        EXPECT_EQ(switchAt(*page, row, 1)->getSwitchValue(), row < 4) << row;
        EXPECT_EQ(switchAt(*page, row, 2)->isEnabled(), row < 4) << row;
    }
    // An input's level switch is disabled for the operator but still follows the reader.
    page->onGpioLevelRead(5, 1);
    EXPECT_TRUE(switchAt(*page, 5, 2)->getSwitchValue());
    // Pins -1 and 9 lie outside the eight pins and are ignored; row 5 keeps its High.
    page->onGpioLevelRead(-1, 0);
    page->onGpioLevelRead(9, 0);  // no such pin
    EXPECT_TRUE(switchAt(*page, 5, 2)->getSwitchValue());
}

TEST_F(GpioPage, TwentyFourPinsScrollWithTheSideBar) {
    board.functions[9] = true;
    auto page = makePage();
    ASSERT_EQ(page->model()->rowCount(), 24);
    QScrollBar* side = page->sideScrollBar();
    EXPECT_TRUE(side->isVisibleTo(page.get()));
    QScrollBar* own = page->table()->verticalScrollBar();
    // Makes sure there is something to scroll; with a maximum of 0 on both bars the checks below
    // would prove nothing.
    ASSERT_GT(own->maximum(), 0);
    EXPECT_EQ(side->maximum(), own->maximum());
    // The bars are tied in both directions, so each is moved once and the other one is read.
    side->setValue(3);
    EXPECT_EQ(own->value(), 3);
    own->setValue(own->maximum());
    EXPECT_EQ(side->value(), own->maximum());
}

// The reader runs from construction, stops when the page is left and starts
// again when it is shown, catching up with changes made meanwhile.
TEST_F(GpioPage, ReaderFollowsThePageAndCatchesUp) {
    // Built directly, not by makePage(), which would stop the reader that this test needs running.
    GpioControlCustomWidget page(board);
    page.worker()->setPollingInterval(1);
    EXPECT_TRUE(page.isReaderRunning());
    for (int round = 0; round < 3; ++round) {
        page.SetGpioReaderEnable(false);
        EXPECT_FALSE(page.isReaderRunning());
        // Stopping a reader that is already stopped must return quietly and not wait for a loop
        // that is gone.
        page.SetGpioReaderEnable(false);
        // High in rounds 0 and 2, low in round 1, so the pin has changed each time the reader
        // starts again. Bit 2 of the word is pin 2, which is row 2 here.
        const bool high = round % 2 == 0;
        board.bankWord = high ? 0b100 : 0;  // the reader is stopped: no lock needed
        page.SetGpioReaderEnable(true);
        EXPECT_TRUE(page.isReaderRunning());
        const QDeadlineTimer bound(20000);
        // Readings cross from the reader's thread as queued events, so they must be processed
        // here. If the time runs out, the check after the loop fails.
        while (page.model()->data(page.model()->index(2, 2)).toBool() != high && !bound.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_EQ(page.model()->data(page.model()->index(2, 2)).toBool(), high) << round;
    }
    // Stopped at once however it was started: the stop is never lost.
    page.SetGpioReaderEnable(false);
    // Starts and stops with nothing in between, so the stop can come before the reader's loop has
    // begun.
    page.SetGpioReaderEnable(true);
    page.SetGpioReaderEnable(false);
    EXPECT_FALSE(page.isReaderRunning());
}

TEST_F(GpioPage, NoReaderWithoutGpio) {
    board.productClass = 1;
    auto page = makePage();
    EXPECT_EQ(head.text(), "Current setting: 0 Pins (0 IN / 0 OUT)");
    // Enabling has no effect on a board without GPIO, so the shell can call it whatever the board.
    page->SetGpioReaderEnable(true);
    EXPECT_FALSE(page->isReaderRunning());
    EXPECT_FALSE(page->sideScrollBar()->isVisibleTo(page.get()));
}

}  // namespace
