// The fan page offscreen on a board of the test's own: the mode box, what
// the tables show, Apply, Reset, resizing and the wheel.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMetaMethod>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QWheelEvent>

#include "FanControlCustomWidget.h"
#include "FanControlCustomWidgetForm.h"
#include "FanCtrlEditorWidget.h"
#include "FanCtrlTabTableWidget.h"
#include "FanCtrlTableDelegate.h"
#include "FanCtrlTableModel.h"
#include "FanCtrlTaskController.h"
#include "ManualClock.h"
#include "TeskToast.h"
#include "fake_fan_board.h"

namespace {

using Curve = std::vector<TrigerPoint>;

// Five modes, fans 0 and 1, presets that tell the modes apart by their
// first temperature (Standard 21, Silent 23, Performance 24).
FakeFanBoard board(std::initializer_list<int> fans = {0, 1}) {
    FakeFanBoard b;
    // The fake supports fans 0 and 1 by default, so the flags are cleared first to leave exactly
    // the fans asked for, including none.
    std::fill(std::begin(b.support), std::end(b.support), false);
    for (int fan : fans) {
        b.support[fan] = true;
        // Manual curves start at 60 degrees, well away from the presets, so a table's first row
        // shows where its values came from. The duties are 10, 20, 50 and 100 percent.
        b.manual[fan] = FakeFanBoard::curve(60, {26, 51, 128, 255});
        for (int mode : {1, 3, 4}) b.presets[mode][fan] = FakeFanBoard::curve(20 + mode, {51, 102, 153, 255});
    }
    return b;
}

struct Page {
    ManualClock clock;  // toasts stay until the page goes
    // Members are built in declaration order and destroyed in reverse. The page receives a plain
    // pointer to the facade, so the facade must stay declared before it. The board is the test's
    // own and has to outlive the whole struct.
    std::unique_ptr<teskapi::TeskApiController> facade;
    FanControlCustomWidget page;
    explicit Page(FakeFanBoard& b) : facade(facadeOn(b)), page(nullptr, facade.get()) {}

    Ui_FanControlCustomWidget* ui() const { return page.form(); }
    QStringList entries() const {
        QStringList l;
        for (int i = 0; i < ui()->ModeSelectBox->count(); ++i) l << ui()->ModeSelectBox->itemText(i);
        return l;
    }
    TrigerPoint row(int fan, int r) const {
        // Starts at -1 so that a row the model refuses to read can't pass for a real one.
        TrigerPoint p{-1, -1};
        page.table(fan)->model()->getData(r, &p.temperature, &p.duty);
        return p;
    }
    bool buttonsEnabled() const { return ui()->ApplyBtn->isEnabled() && ui()->ResetBtn->isEnabled(); }
    // Not the negation of buttonsEnabled: if just one button is enabled, both helpers return false
    // and the test fails either way.
    bool buttonsDisabled() const { return !ui()->ApplyBtn->isEnabled() && !ui()->ResetBtn->isEnabled(); }
    // Changing the index makes the combo box report the change as a user's choice would. Choosing
    // the entry already shown reports nothing, and an unknown text gives index -1, which clears
    // the selection.
    void choose(const QString& entry) { ui()->ModeSelectBox->setCurrentIndex(ui()->ModeSelectBox->findText(entry)); }
    QStringList toasts() const {
        // Collects the texts of toasts that are still children of the page, shown or not. The
        // clock is not advanced, so earlier toasts stay in the list.
        QStringList l;
        for (TeskToast* t : page.findChildren<TeskToast*>())
            for (QLabel* label : t->findChildren<QLabel*>())
                if (!label->text().isEmpty()) l << label->text();
        return l;
    }
};

TEST(FanControlPage, FormAndTabs) {
    FakeFanBoard b = board();
    Page p(b);
    EXPECT_EQ(p.page.objectName(), "FanControlCustomWidget");
    EXPECT_EQ(p.ui()->TopTitleLabel->text(), "Fan Setting");
    EXPECT_EQ(p.ui()->SecondTitleStateLabel->text(), "*Switch to manual mode to adjust values below");
    EXPECT_EQ(p.ui()->ResetBtn->ButtonStyle(), TeskButton::Basic);
    EXPECT_TRUE(p.ui()->ResetBtn->isCheckable());
    // The page is not shown in this test, so isVisible would be false for any child. isVisibleTo
    // tells whether the widget would appear together with the page.
    EXPECT_FALSE(p.ui()->ToastWidget->isVisibleTo(&p.page));
    QTabWidget* tabs = p.ui()->tabWidget;
    // There is a tab for each of the five fans, although this board supports only two.
    ASSERT_EQ(tabs->count(), 5);
    const char* names[] = {"System Fan", "CPU Fan", "System 01 Fan", "System 02 Fan", "System 03 Fan"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(tabs->tabText(i), names[i]);
    EXPECT_FALSE(tabs->tabBar()->autoHide());
}

TEST(FanControlPage, FirstReportOfSilent) {
    FakeFanBoard b = board();
    b.mode = 3;
    Page p(b);
    EXPECT_EQ(p.entries(), (QStringList{"Standard", "Silent", "Performance", "Full Speed", "Manual"}));
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Silent");
    EXPECT_EQ(p.row(0, 0), (TrigerPoint{23, 20}));
    // The last point of the Silent preset: 20 + 3 + 30 gives 53 degrees, and duty 255 is 100
    // percent.
    EXPECT_EQ(p.row(1, 3), (TrigerPoint{53, 100}));
    EXPECT_EQ(p.row(2, 0), (TrigerPoint{0, 0}));  // unsupported: untouched
    // The page shows what the board runs, so there is nothing to apply or reset yet.
    EXPECT_TRUE(p.buttonsDisabled());
    EXPECT_FALSE(p.page.table(0)->delegate()->edtEnabled());
}

TEST(FanControlPage, TwoModeBoardOffersAutoAndManual) {
    FakeFanBoard b = board();
    b.modeVersion = 0;
    b.mode = 2;
    Page p(b);
    EXPECT_EQ(p.entries(), (QStringList{"Auto", "Manual"}));
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Manual");
    // Row 1 of the manual curve: 60 + 10 degrees, and duty 51 is 20 percent.
    EXPECT_EQ(p.row(0, 1), (TrigerPoint{70, 20}));  // the stored manual curve
    EXPECT_TRUE(p.page.table(0)->delegate()->edtEnabled());
    // A two-mode board gets no box for loading preset values, so the pointer is null and must not
    // be used there.
    EXPECT_FALSE(p.page.table(0)->templateBox());
    p.choose("Auto");
    // Auto shows the preset of board mode 1, whose first temperature is 21.
    EXPECT_EQ(p.row(0, 0), (TrigerPoint{21, 20}));
    EXPECT_FALSE(p.page.table(0)->delegate()->edtEnabled());
    EXPECT_TRUE(p.buttonsEnabled());
}

TEST(FanControlPage, ModeBoxShowsEachModesCurves) {
    FakeFanBoard b = board();
    Page p(b);
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Standard");
    p.choose("Performance");
    EXPECT_EQ(p.row(0, 0).temperature, 24);
    EXPECT_TRUE(p.buttonsEnabled());
    p.choose("Manual");
    // Manual brings up the stored curve, not the Performance values shown a moment before.
    EXPECT_EQ(p.row(0, 0), (TrigerPoint{60, 10}));
    EXPECT_TRUE(p.page.table(0)->delegate()->edtEnabled());
    EXPECT_FALSE(p.page.table(2)->delegate()->edtEnabled());  // unsupported fan
    // Full Speed: Standard's curves, read-only, and the box keeps the choice.
    p.choose("Full Speed");
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Full Speed");
    EXPECT_EQ(p.row(0, 0).temperature, 21);
    EXPECT_FALSE(p.page.table(0)->delegate()->edtEnabled());
    b.calls.clear();
    // The tables show Standard's curves, but the mode written is that of Full Speed, board mode 0.
    // It comes last because storing a curve switches the board to manual.
    p.ui()->ApplyBtn->click();
    EXPECT_EQ(b.calls.last(), "SetFanControlFanMode(0)");
}

TEST(FanControlPage, ApplyCommitsEachSupportedFanThenTheMode) {
    // Two fans that are not neighbours, so the test also shows that the gap between them is
    // skipped.
    FakeFanBoard b = board({0, 3});
    Page p(b);
    p.choose("Manual");
    // Changes row 2 of fan 3 from 80/128 to 70/153 in the expected calls, as 60 percent of 255 is
    // 153. Fan 0 keeps its curve.
    p.page.table(3)->model()->setData(2, 70, 60);
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    // Comparing the whole list fixes both the order and the absence of further calls. The
    // untouched duties return to their board values: 26 becomes 10 percent and then 26 again.
    EXPECT_EQ(b.calls, (QStringList{"SetFanControlManualByFanStep(0,4,60/26 70/51 80/128 90/255)",
                                    "SetFanControlManualByFanStep(3,4,60/26 70/51 70/153 90/255)",
                                    "SetFanControlFanMode(2)"}));
    EXPECT_EQ(p.toasts(), QStringList{"Applied successfully."});
    EXPECT_TRUE(p.buttonsDisabled());
}

TEST(FanControlPage, AFailedCurveStopsWithTheFailureToastButTheModeIsStillWritten) {
    FakeFanBoard b = board({1, 2});
    b.statuses["SetFanControlManualByFanStep(1)"] = 0xFFFFF0FFu;
    Page p(b);
    p.choose("Silent");
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    // One curve and the mode: after fan 1 is refused, no curve is sent for fan 2.
    ASSERT_EQ(b.calls.size(), 2);
    EXPECT_TRUE(b.calls[0].startsWith("SetFanControlManualByFanStep(1,"));
    EXPECT_EQ(b.calls[1], "SetFanControlFanMode(3)");
    EXPECT_EQ(p.toasts(), QStringList{"Failed to Apply."});
    // The buttons stay enabled after a failure, so the user can apply again or reset.
    EXPECT_TRUE(p.buttonsEnabled());
}

TEST(FanControlPage, ARefusedModeAfterStoredCurvesShowsTheFailureToast) {
    FakeFanBoard b = board();
    b.statuses["SetFanControlFanMode"] = 0xFFFFF0FFu;
    Page p(b);
    p.choose("Silent");
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    // Both curves were stored before the mode was refused. The one toast is the failure, with no
    // success message ahead of it.
    ASSERT_EQ(b.calls.size(), 3);
    EXPECT_EQ(b.calls[2], "SetFanControlFanMode(3)");
    EXPECT_EQ(p.toasts(), QStringList{"Failed to Apply."});
    EXPECT_TRUE(p.buttonsEnabled());
}

TEST(FanControlPage, NoSupportedFanWritesOnlyTheMode) {
    // The empty list replaces the default {0, 1}, so no fan is supported.
    FakeFanBoard b = board({});
    Page p(b);
    p.choose("Silent");
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    EXPECT_EQ(b.calls, QStringList{"SetFanControlFanMode(3)"});
    // Toasts belong to curve commits here: with no curve to write, storing the mode alone shows
    // none.
    EXPECT_TRUE(p.toasts().isEmpty());
}

TEST(FanControlPage, SilentAppliedBecomesTheManualCurvesAndResetShowsIt) {
    FakeFanBoard b = board();
    Page p(b);
    p.choose("Silent");
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    // Apply writes what the tables show, so the Silent preset is stored as the manual curve of
    // each supported fan.
    EXPECT_EQ(b.calls.first(), "SetFanControlManualByFanStep(0,4,23/51 33/102 43/153 53/255)");
    EXPECT_EQ(b.calls.last(), "SetFanControlFanMode(3)");
    EXPECT_EQ(b.mode, 3);  // the board runs silent, not manual
    // Manual now starts at 23 degrees: the earlier curve from 60 degrees has been replaced, on the
    // board as well as on the page.
    p.choose("Manual");
    EXPECT_EQ(p.row(0, 0), (TrigerPoint{23, 20}));
    p.ui()->ResetBtn->click();
    // Reset returns to the mode the board runs, which is Silent, and not to the entry chosen last.
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Silent");
    EXPECT_EQ(p.row(1, 0), (TrigerPoint{23, 20}));
    EXPECT_TRUE(p.buttonsDisabled());
}

TEST(FanControlPage, ResetGoesBackToTheBoard) {
    FakeFanBoard b = board();
    b.mode = 2;
    Page p(b);
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Manual");
    // Writes straight into the model, bypassing the editors, so the test calls the change slot
    // itself on the next line.
    p.page.table(0)->model()->setData(0, 99, 99);
    p.page.receivedSettingChanged();
    EXPECT_TRUE(p.buttonsEnabled());
    p.ui()->ResetBtn->click();
    // The edited 99/99 is gone and the board's curve is back, with duty 26 shown as 10 percent.
    EXPECT_EQ(p.row(0, 0), (TrigerPoint{60, 10}));
    EXPECT_EQ(p.ui()->ModeSelectBox->currentText(), "Manual");
    EXPECT_TRUE(p.buttonsDisabled());
}

TEST(FanControlPage, TemplatePickFillsThatFansTable) {
    FakeFanBoard b = board();
    b.mode = 2;
    Page p(b);
    // The template box counts presets from 0, so index 2 is board mode 4, and its curve starts at
    // 24 degrees.
    p.page.table(1)->templateBox()->setCurrentIndex(2);  // "Performance"
    EXPECT_EQ(p.row(1, 0).temperature, 24);
    EXPECT_EQ(p.row(0, 0).temperature, 60);  // other fans stay
    EXPECT_TRUE(p.buttonsEnabled());
    // "Full Speed" has no preset: nothing is loaded, so Apply never writes a
    // curve that stops the fan.
    p.page.table(1)->templateBox()->setCurrentIndex(3);
    // The table still holds the Performance values from the pick before, and the box goes back to
    // its prompt.
    EXPECT_EQ(p.row(1, 0), (TrigerPoint{24, 20}));
    EXPECT_EQ(p.row(1, 3), (TrigerPoint{54, 100}));
    EXPECT_EQ(p.page.table(1)->templateBox()->lineEdit()->text(), "Load Values From ...");
    b.calls.clear();
    p.ui()->ApplyBtn->click();
    // Looks for the call anywhere in the list, because fan 0 and the mode are written by the same
    // Apply.
    EXPECT_TRUE(b.calls.contains("SetFanControlManualByFanStep(1,4,24/51 34/102 44/153 54/255)"))
        << b.calls.join(", ").toStdString();
}

TEST(FanControlPage, AnEditedValueEnablesTheButtons) {
    FakeFanBoard b = board();
    b.mode = 2;
    Page p(b);
    EXPECT_TRUE(p.buttonsDisabled());
    FanCtrlTabTableWidget* table = p.page.table(0);
    // The editor field for a cell is put in place when the mouse moves over it, so this call must
    // come before indexWidget can find one. Column 1 holds the temperature.
    table->handleEditorMouseOver(0, 1);
    auto* field = qobject_cast<FanCtrlEditorWidget*>(table->view()->indexWidget(table->model()->index(0, 1)));
    ASSERT_TRUE(field);
    // Focus events are sent by hand because no real focus change takes place. The text is set
    // between focus in and focus out, as it would be when a user types a value and leaves the
    // field.
    QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
    QApplication::sendEvent(field->lineEdit(), &in);
    field->lineEdit()->setText("45");
    QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
    QApplication::sendEvent(field->lineEdit(), &out);
    EXPECT_EQ(p.row(0, 0).temperature, 45);
    EXPECT_TRUE(p.buttonsEnabled());
}

TEST(FanControlPage, ResizeSetsTabWidthAndViewGeometry) {
    FakeFanBoard b = board();
    Page p(b);
    // Qt holds back the resize event of a hidden widget, so the page is shown before it is
    // resized.
    p.page.show();
    // From 1260 the tab widget gets 1220, and a fifth of that is the 244 px tab width. The views
    // are another 40 px narrower, 1180.
    p.page.resize(1260, 700);
    // The tab widget is the page's width less the 40 px right margin.
    EXPECT_TRUE(p.ui()->tabWidget->styleSheet().contains("width: 244px;"));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(p.page.table(i)->view()->geometry(), QRect(0, 0, 1180, 300)) << i;
    // Lets pending style and layout events run, so that the tab bar has taken the new width before
    // it is measured.
    QApplication::processEvents();
    EXPECT_EQ(p.ui()->tabWidget->tabBar()->tabRect(0).width(), 244);
}

TEST(FanControlPage, WheelIsDiscarded) {
    FakeFanBoard b = board();
    Page p(b);
    // An angle delta of -120 is one notch downwards on a common mouse wheel.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // A true result means the event was accepted by the page instead of being left for a parent
    // widget.
    EXPECT_TRUE(QApplication::sendEvent(&p.page, &wheel));
}

TEST(FanControlPage, SignalsAndSlotsInOrder) {
    const QMetaObject& mo = FanControlCustomWidget::staticMetaObject;
    const char* names[] = {"commitSingleFanSetting", "commitCurrentFanMode", "reqFullFanSettings",
                           "reqSingleFanSetting", "reqFullFanNsmf", "reqSingleFanNsmf", "reqCurrentFanMode",
                           "gotCommitSingleFanResult", "gotCommitCurrentFanModeResult", "gotCurrentFullFanSettings",
                           "gotRetrievedSingleFanSetting", "gotRetrievedFullFanNsmf", "gotRetrievedSingleFanNsmf",
                           "gotRetrievedCurrentFanMode", "gotNotifyReqSingleFanNsmf", "receivedSettingChanged",
                           "on_ApplyBtn_clicked", "on_ResetBtn_clicked", "onEventNotified"};
    // As methods are looked up by index after the inherited ones, moving or inserting a signal or
    // slot breaks the match from that place on.
    for (int i = 0; i < 19; ++i) EXPECT_EQ(mo.method(mo.methodOffset() + i).name(), QByteArray(names[i])) << i;
}

}  // namespace
