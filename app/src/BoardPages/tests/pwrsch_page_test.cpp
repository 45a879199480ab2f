// The power schedule page offscreen on a recording board: its editors, the
// table's pointer handling and Apply and Reset.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>

#include "PwrSchCustomWidget.h"
#include "PwrSchDelegate.h"
#include "PwrSchEditors.h"
#include "PwrSchEventFilters.h"
#include "PwrSchModel.h"
#include "TeskButton.h"
#include "TeskComboBox.h"
#include "TeskSwitch.h"
#include "pwrsch_printing.h"
#include "recording_board.h"
#include "toast_texts.h"

namespace {

// Runs the schedule page against a scripted RecordingBoard. A test fills the stored weeks, makes
// the page, which waits for its first read, then opens an editor in a time cell and changes it.
// Edits go into the page's model at once and enable Apply and Reset; the board is written only on
// Apply. Reads and writes are answered by a worker later, so tests wait for the model's signals.
// In the stored weeks X marks an hour or minute that is not set.
constexpr int X = -1;
constexpr int kWait = 10000;  // a bound for the worker's answers, never judged

class PwrSchPage : public ::testing::Test {
protected:
    // A page with its first read in.
    std::unique_ptr<PwrSchCustomWidget> makePage() {
        auto page = std::make_unique<PwrSchCustomWidget>(board);
        page->resize(1146, 629);
        // The wait keeps the event loop running, which the read's answer needs to arrive. A week
        // that a test wants in this first read has to be on the board before makePage is called.
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->model()->hasReadResult(); }, kWait));
        return page;
    }
    static QTableView* table(PwrSchCustomWidget& page) { return page.findChild<QTableView*>("PowerScheduleTable"); }
    static bool applyEnabled(PwrSchCustomWidget& page) { return page.findChild<TeskButton*>("ApplyBtn")->isEnabled(); }
    static bool resetEnabled(PwrSchCustomWidget& page) { return page.findChild<TeskButton*>("ResetBtn")->isEnabled(); }
    static bool editorOpen(PwrSchCustomWidget& page, int row, int column) {
        return table(page)->isPersistentEditorOpen(page.model()->index(row, column));
    }
    template <typename Editor>
    static Editor* editorAt(PwrSchCustomWidget& page, int row, int column) {
        // Gives null when no editor is open in the cell or when it is of another class, so tests
        // assert on the result before using it.
        return qobject_cast<Editor*>(table(page)->indexWidget(page.model()->index(row, column)));
    }
    // The pointer moves onto a cell of the table.
    static void pointTo(PwrSchCustomWidget& page, int row, int column) {
        QWidget* viewport = table(page)->viewport();
        const QPoint at = table(page)->visualRect(page.model()->index(row, column)).center();
        QMouseEvent move(QEvent::MouseMove, at, viewport->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Mouse events of an item view go to its viewport. sendEvent delivers at once, so the
        // effect can be checked on the next line.
        QApplication::sendEvent(viewport, &move);
    }
    static void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(widget, &event);
    }
    DayTimeItem day(PwrSchCustomWidget& page, int row, PowerSettingType type) {
        DayTimeItem d;
        EXPECT_TRUE(page.model()->getData(row, 2, type, &d));
        return d;
    }
    bool applyAndWait(PwrSchCustomWidget& page) {
        // The spy has to be in place before the click. The result says only that an answer came,
        // not that the apply succeeded; the toasts and buttons tell that.
        QSignalSpy done(page.model(), &PwrSchModel::returnCommitResult2Gui);
        page.findChild<TeskButton*>("ApplyBtn")->click();
        return done.wait(kWait);
    }

    RecordingBoard board;
};

TEST_F(PwrSchPage, ChoosingRebootSwitchesTheDaysRebootOnAndItsPowerOffOff) {
    // Week 1 holds the power-off times and week 3 the reboots, as hour and minute pairs from
    // Monday on. Entries 2 and 3 are therefore Tuesday, which is row 1.
    board.schedule[1] = {true, {X, X, 21, 30, X, X, X, X, X, X, X, X, X, X}};
    auto page = makePage();
    EXPECT_FALSE(applyEnabled(*page));
    page->handleEditorMouseOver(1, 2);
    auto* editor = editorAt<PowerOffEditorWidget>(*page, 1, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->timeEdit()->time(), QTime(21, 30));
    EXPECT_EQ(editor->comboBox()->currentIndex(), 0);

    // Index 1 is reboot and 0 is power off. The choice moves the day's switch from one week to the
    // other: reboot goes on with its own time, 0:00, while power off keeps 21:30 but goes off.
    editor->comboBox()->setCurrentIndex(1);
    EXPECT_EQ(day(*page, 1, PWR_SCH_REBOOT), (DayTimeItem{0, 0, true}));
    EXPECT_EQ(day(*page, 1, PWR_SCH_POWER_OFF), (DayTimeItem{21, 30, false}));
    EXPECT_EQ(editor->timeEdit()->time(), QTime(0, 0)) << "no reboot time was stored for Tuesday";
    EXPECT_TRUE(editor->switchButton()->isChecked());
    EXPECT_TRUE(applyEnabled(*page));
    EXPECT_TRUE(resetEnabled(*page));

    board.calls.clear();
    ASSERT_TRUE(applyAndWait(*page));
    // A day that is off is written as -1 -1, so the kept 21:30 does not reach the board. Midnight
    // is a real time and goes out as 0 0.
    EXPECT_TRUE(board.calls.contains("SystemBootSetFullWeek 3 1 -1 -1 0 0 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"));
    EXPECT_TRUE(board.calls.contains("SystemBootSetFullWeek 1 1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1 -1"));
    EXPECT_EQ(toastTexts(*page), QStringList{"Applied successfully."});
    EXPECT_FALSE(applyEnabled(*page));
}

TEST_F(PwrSchPage, TheEditorFollowsThePointerAndAnOpenListKeepsItOpen) {
    auto page = makePage();
    page->show();
    pointTo(*page, 0, 1);
    EXPECT_TRUE(editorOpen(*page, 0, 1));
    pointTo(*page, 0, 2);
    EXPECT_FALSE(editorOpen(*page, 0, 1));
    EXPECT_TRUE(editorOpen(*page, 0, 2));
    // Column 0 has no editor of its own, so pointing there gives no reason to close the one that
    // is open.
    pointTo(*page, 0, 0);
    EXPECT_TRUE(editorOpen(*page, 0, 2)) << "the day column leaves it open";

    // After its time field had the keyboard, leaving the editor closes it,
    // unless its event list is open.
    auto* editor = editorAt<PowerOffEditorWidget>(*page, 0, 2);
    ASSERT_NE(editor, nullptr);
    // Stands in for the keyboard: the filter's signal tells the page that the time field is being
    // edited.
    emit editor->editingFilter()->notifyEditing();
    editor->comboBox()->showPopup();
    ASSERT_TRUE(editor->comboBox()->view()->isVisible());
    // With the list open a leave must not close the editor, or the list would vanish before a
    // choice could be made. The same leave closes it once the list is hidden.
    leave(editor);
    EXPECT_TRUE(editorOpen(*page, 0, 2));
    editor->comboBox()->hidePopup();
    leave(editor);
    EXPECT_FALSE(editorOpen(*page, 0, 2));
}

TEST_F(PwrSchPage, AFailedApplyKeepsBothButtonsForAnotherTry) {
    auto page = makePage();
    // The key is the call's name and its week, so only the power-off write fails and the other
    // weeks still go through.
    board.status["SystemBootSetFullWeek 1"] = boardpages::kStatusDeviceTimeout;
    page->handleEditorMouseOver(3, 2);
    auto* editor = editorAt<PowerOffEditorWidget>(*page, 3, 2);
    ASSERT_NE(editor, nullptr);
    editor->switchButton()->setChecked(true);
    ASSERT_TRUE(applyEnabled(*page));
    ASSERT_TRUE(applyAndWait(*page));
    EXPECT_EQ(toastTexts(*page), QStringList{"Failed to Apply."});
    EXPECT_TRUE(applyEnabled(*page));
    EXPECT_TRUE(resetEnabled(*page));

    board.status.clear();
    ASSERT_TRUE(applyAndWait(*page));
    // The failure toast may still be there, so the new text is looked for among all of them.
    EXPECT_TRUE(toastTexts(*page).contains("Applied successfully."));
    EXPECT_FALSE(applyEnabled(*page));
    EXPECT_FALSE(resetEnabled(*page));
}

TEST_F(PwrSchPage, AFailedReadIsShownAndTheTableKeepsItsWeek) {
    board.schedule[1] = {true, {8, 0, X, X, X, X, X, X, X, X, X, X, X, X}};
    auto page = makePage();
    EXPECT_TRUE(toastTexts(*page).isEmpty());
    board.status["SystemBootGetFullWeek 1"] = boardpages::kStatusDeviceTimeout;
    QSignalSpy read(page->model(), &PwrSchModel::returnRetrieveResult2Gui);
    // Nothing was edited, so Reset is disabled, and click() does nothing on a disabled button. It
    // is enabled by hand to start a second read, which now fails.
    page->findChild<TeskButton*>("ResetBtn")->setEnabled(true);
    page->findChild<TeskButton*>("ResetBtn")->click();
    ASSERT_TRUE(read.wait(kWait));
    EXPECT_EQ(toastTexts(*page), QStringList{"Failed to read the stored schedule."});
    EXPECT_EQ(day(*page, 0, PWR_SCH_POWER_OFF), (DayTimeItem{8, 0, true}));
    EXPECT_FALSE(applyEnabled(*page));
}

TEST_F(PwrSchPage, PaintingAReadWeekChangesNothingAndLeavingDropsTheHighlight) {
    board.schedule[3] = {true, {X, X, 5, 0, X, X, X, X, X, X, X, X, X, X}};
    board.schedule[1] = {true, {X, X, X, X, 6, 0, X, X, X, X, X, X, X, X}};
    auto page = makePage();
    page->delegate()->setProperty("hoverRow", 2);
    EXPECT_EQ(page->delegate()->hoverRow(), 2);
    // grab() paints the whole page, including the Tuesday reboot and the Wednesday power off.
    // Painting must only read the model, because any write back would show as an enabled Apply or
    // Reset.
    const QImage shot = page->grab().toImage();
    EXPECT_FALSE(applyEnabled(*page));
    EXPECT_FALSE(resetEnabled(*page));
    // The hovered row is filled (31, 31, 31) beside the day name.
    const QRect row = table(*page)->visualRect(page->model()->index(2, 0));
    // The image is in page coordinates while visualRect is in the viewport's, so the point has to
    // be mapped before the pixel is read.
    const QPoint inRow = table(*page)->viewport()->mapTo(page.get(), row.topLeft() + QPoint(5, 5));
    EXPECT_EQ(shot.pixelColor(inRow), QColor(31, 31, 31));
    leave(table(*page)->viewport());
    EXPECT_EQ(page->delegate()->hoverRow(), -1);
}

TEST_F(PwrSchPage, WithoutBootUpThePowerOnEditorIsDisabled) {
    // The failing SystemBootGet marks the board as one without scheduled power-on. Its power-on
    // week cannot be read either, but that is expected there and must not raise a toast.
    board.status["SystemBootGet 0"] = boardpages::kStatusNotReady;
    board.status["SystemBootGetFullWeek 0"] = boardpages::kStatusNotReady;
    auto page = makePage();
    ASSERT_FALSE(page->delegate()->bootupSupported());
    EXPECT_TRUE(toastTexts(*page).isEmpty());
    page->handleEditorMouseOver(0, 1);
    auto* editor = editorAt<PowerOnEditorWidget>(*page, 0, 1);
    ASSERT_NE(editor, nullptr);
    EXPECT_FALSE(editor->isEnabled());
}

}  // namespace
