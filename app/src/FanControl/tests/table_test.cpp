// The curve table offscreen: its model, the input fields' checks, the
// editing switch, the wheel and the "Load Values From ..." box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QWheelEvent>

#include "FanCtrlEditorWidget.h"
#include "FanCtrlTabTableWidget.h"
#include "FanCtrlTableDelegate.h"
#include "FanCtrlTableModel.h"
#include "TeskComboBox.h"
#include "TeskScrollBar.h"
#include "kit_test_support.h"

namespace {

// Rig for the table tests: the widget on a shown window, filled with known values and switched to
// mode 6, so each test starts from the same numbers. The tests' expected values rest on this
// filling, so changing it changes them too.
struct Table {
    QWidget window;
    FanCtrlTabTableWidget* table;
    explicit Table(FanCtrlModeType version = FAN_CTRL_MODE_TYPE_1, FanCtrlStepCount steps = FAN_CTRL_STEP_4,
                   bool supported = true, int fanNo = 2) {
        table = new FanCtrlTabTableWidget(&window);
        table->initTableWidget(fanNo, version, steps, supported);
        window.resize(1200, 420);
        table->resize(1200, 420);
        window.show();
        // Row r holds temperature 30 + 10r and duty 20 + 10r: row 0 is 30 and 20, row 1 is 40 and
        // 30, row 2 is 50 and 40.
        for (int row = 0; row < steps; ++row) table->model()->setData(row, 30 + 10 * row, 20 + 10 * row);
        // Mode 6 is one of the two modes in which a supported fan's fields accept input; without
        // it the typing tests would meet locked fields.
        table->applyMode(6);
    }
    // Opens the input field of a cell as the pointer would.
    FanCtrlEditorWidget* field(int row, int column) {
        table->handleEditorMouseOver(row, column);
        // The cast gives null when no field opened or the cell holds another kind of widget, so
        // callers can assert on it.
        return qobject_cast<FanCtrlEditorWidget*>(table->view()->indexWidget(table->model()->index(row, column)));
    }
    int temperature(int row) const {
        // Starts at -1, outside the accepted values, so a row that getData does not fill cannot
        // pass for a real reading.
        int t = -1, d = -1;
        table->model()->getData(row, &t, &d);
        return t;
    }
    int duty(int row) const {
        int t = -1, d = -1;
        table->model()->getData(row, &t, &d);
        return d;
    }
};

// Sends the focus event straight to the widget, so the tests do not depend on the window system
// making the window active, and the focus reason can be chosen.
void focus(QWidget* w, QEvent::Type type, Qt::FocusReason reason = Qt::OtherFocusReason) {
    QFocusEvent event(type, reason);
    QApplication::sendEvent(w, &event);
}

// Focus in, the text typed, focus out for `reason`.
void type(FanCtrlEditorWidget* field, const QString& text, Qt::FocusReason reason = Qt::OtherFocusReason) {
    focus(field->lineEdit(), QEvent::FocusIn);
    // The text alone is not expected to reach the model; leaving the field is what triggers the
    // check and the write.
    field->lineEdit()->setText(text);
    focus(field->lineEdit(), QEvent::FocusOut, reason);
}

TEST(FanCtrlTableModel, RowsTitlesAndFlags) {
    FanCtrlTableModel m(8, 4);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), "1");
    EXPECT_EQ(m.data(m.index(7, 0)).toString(), "8");
    // The model is built with four columns, but only the first three have content and titles.
    EXPECT_FALSE(m.data(m.index(0, 3)).isValid());
    EXPECT_FALSE(m.data(m.index(0, 1)).isValid());
    EXPECT_EQ(m.data(m.index(2, 2), Qt::TextAlignmentRole).toInt(), 129);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "Trigger Point");
    EXPECT_EQ(m.headerData(1, Qt::Horizontal).toString(), "Trigger Temp.");
    EXPECT_EQ(m.headerData(2, Qt::Horizontal).toString(), "PWM Level");
    EXPECT_FALSE(m.headerData(3, Qt::Horizontal).isValid());
    EXPECT_FALSE(m.headerData(0, Qt::Vertical).isValid());
    // The cells carry no item flags even though they can be edited: fields are opened through the
    // widget's pointer handling, not by the view's own edit triggers.
    EXPECT_EQ(m.flags(m.index(1, 1)), Qt::NoItemFlags);
    // With eight rows the last valid index is 7, so 8 is the first one refused.
    EXPECT_FALSE(m.setData(8, 1, 1));
    EXPECT_TRUE(m.setData(7, 1, 1));
}

// Temperatures run from 0 to 255 and duties from 0 to 100, both ends included. Negative numbers,
// trailing letters and a number too large for an int leave the old value. The limit belongs to the
// column: 101 is refused as a duty, though it lies inside the temperature range.
TEST(FanCtrlEditorWidget, WritesOnlyValuesInRange) {
    struct Case {
        int column;
        QString text;
        int expected;  // the row's value after the field is left
        bool changed;
    } cases[] = {
        {1, "300", 40, false}, {1, "255", 255, true}, {1, "-1", 40, false}, {1, "4x", 40, false},
        {1, "0", 0, true},     {2, "101", 30, false}, {2, "100", 100, true}, {2, "99999999999", 30, false},
    };
    for (const Case& c : cases) {
        // A new table for each case, since an accepted value would replace the 40 and 30 that the
        // next case starts from.
        Table t;
        QSignalSpy changed(t.table, &FanCtrlTabTableWidget::notifySettingChanged);
        FanCtrlEditorWidget* field = t.field(1, c.column);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->lineEdit()->text(), c.column == 1 ? "40" : "30");
        type(field, c.text);
        EXPECT_EQ(c.column == 1 ? t.temperature(1) : t.duty(1), c.expected) << c.text.toStdString();
        // Refused text must stay silent and an accepted value must be announced exactly once.
        EXPECT_EQ(changed.count(), c.changed ? 1 : 0) << c.text.toStdString();
        // The other value of the row stays.
        EXPECT_EQ(c.column == 1 ? t.duty(1) : t.temperature(1), c.column == 1 ? 30 : 40);
    }
}

// Opening a popup or switching windows takes the focus without the user having finished the field.
// 77 is a valid temperature, so only the focus reason can keep row 0 at 30.
TEST(FanCtrlEditorWidget, FocusToAPopupOrAnotherWindowWritesNothing) {
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        Table t;
        FanCtrlEditorWidget* field = t.field(0, 1);
        type(field, "77", reason);
        EXPECT_EQ(t.temperature(0), 30);
    }
}

// The Enter path goes through the delegate instead of the focus handling. It keeps the same range
// check, but the delegate's own change signal stays silent and the field stays open.
TEST(FanCtrlTableDelegate, EnterWritesOnlyValuesInRange) {
    Table t;
    FanCtrlEditorWidget* field = t.field(2, 1);
    FanCtrlTableDelegate* delegate = t.table->delegate();
    QSignalSpy changed(delegate, &FanCtrlTableDelegate::notifySettingChanged);
    field->lineEdit()->setText("300");
    delegate->setModelData(field, t.table->model(), t.table->model()->index(2, 1));
    EXPECT_EQ(t.temperature(2), 50);
    field->lineEdit()->setText("255");
    delegate->setModelData(field, t.table->model(), t.table->model()->index(2, 1));
    EXPECT_EQ(t.temperature(2), 255);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(t.table->view()->isPersistentEditorOpen(t.table->model()->index(2, 1)));

    // The key itself, through the view's commit.
    for (auto [text, expected] : {std::pair{"300", 255}, std::pair{"120", 120}}) {
        // 300 is tried first and must leave the 255 written above; 120 then shows that the same
        // path does write a valid value.
        field->lineEdit()->setText(text);
        QTest::keyClick(field->lineEdit(), Qt::Key_Return);
        // Lets queued work run, so a commit that the key press put off to the event loop has
        // reached the model before it is read.
        QApplication::processEvents();
        EXPECT_EQ(t.temperature(2), expected) << text;
    }
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(t.table->view()->isPersistentEditorOpen(t.table->model()->index(2, 1)));
}

// The delegate, the template box and the input fields must switch together: open in modes 1 and 6,
// locked in 0, 2, 3, 4 and 5, and locked in every case for an unsupported fan.
TEST(FanCtrlTabTableWidget, EditableOnlyInManualForSupportedFans) {
    Table t;
    for (int mode : {0, 2, 3, 4, 5}) {
        t.table->applyMode(mode);
        EXPECT_FALSE(t.table->delegate()->edtEnabled()) << mode;
        EXPECT_FALSE(t.table->templateBox()->isEnabled()) << mode;
        EXPECT_FALSE(t.field(0, 2)->lineEdit()->isEnabled()) << mode;
        // Leaves the cell so that the next round opens its field anew under the new mode, rather
        // than meeting one that is already open.
        t.table->handleEditorMouseLeave(0, 2);
    }
    for (int mode : {1, 6}) {
        t.table->applyMode(mode);
        EXPECT_TRUE(t.table->delegate()->edtEnabled()) << mode;
        EXPECT_TRUE(t.table->templateBox()->isEnabled()) << mode;
        EXPECT_TRUE(t.field(0, 2)->lineEdit()->isEnabled()) << mode;
        t.table->handleEditorMouseLeave(0, 2);
    }
    // An open field follows the switch.
    FanCtrlEditorWidget* open = t.field(1, 1);
    // The loop above ended in mode 6, so this field was opened enabled; the switch to mode 3 has
    // to reach it while it is open.
    t.table->applyMode(3);
    EXPECT_FALSE(open->lineEdit()->isEnabled());

    Table unsupported(FAN_CTRL_MODE_TYPE_1, FAN_CTRL_STEP_4, false);
    // Mode 6 would unlock a supported fan, so only the support flag can keep this one locked.
    unsupported.table->applyMode(6);
    EXPECT_FALSE(unsupported.table->delegate()->edtEnabled());
    EXPECT_FALSE(unsupported.table->templateBox()->isEnabled());
}

TEST(FanCtrlTabTableWidget, FieldOpensWhereThePointerRestsAndClosesWhenItLeaves) {
    Table t;
    QTableView* view = t.table->view();
    const QModelIndex cell = t.table->model()->index(1, 2);
    // A move with no button held, aimed at the centre of the cell: hovering is enough to open the
    // field.
    QMouseEvent move(QEvent::MouseMove, view->visualRect(cell).center(), view->viewport()->mapToGlobal(view->visualRect(cell).center()),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &move);
    ASSERT_TRUE(view->isPersistentEditorOpen(cell));
    auto* field = qobject_cast<FanCtrlEditorWidget*>(view->indexWidget(cell));
    ASSERT_TRUE(field);
    focus(field->lineEdit(), QEvent::FocusIn);
    field->lineEdit()->setText("64");
    QEvent leave(QEvent::Leave);
    // The leave event goes to the field and not to the viewport, because the open field covers the
    // cell and is what the pointer leaves.
    QApplication::sendEvent(field, &leave);
    // Qt's delegates dispose of a closed editor with deleteLater, so the field pointer is still
    // used below. Running the event loop before that would leave it dangling.
    EXPECT_FALSE(view->isPersistentEditorOpen(cell));
    // Closing took the focus from the field: the value went in.
    focus(field->lineEdit(), QEvent::FocusOut);
    EXPECT_EQ(t.duty(1), 64);
}

// No field is opened here, so the borders found in the picture are drawn in the cells themselves.
// The border colour tells the editable mode 6 from the read-only mode 2.
TEST(FanCtrlTabTableWidget, ValuesArePaintedAsInputFieldsGreyWhenReadOnly) {
    Table t;
    t.table->model()->setData(0, 45, 77);
    QTableView* view = t.table->view();
    for (auto [mode, border] : {std::pair{6, "#CCCCCC"}, std::pair{2, "#666666"}}) {
        t.table->applyMode(mode);
        const QImage image = kittest::shot(view->viewport());
        for (int column : {1, 2}) {
            const QRect cell = view->visualRect(t.table->model()->index(0, column));
            EXPECT_TRUE(kittest::hasColour(image, cell, kittest::hex(border), 8)) << mode << " " << column;
        }
        // Nothing of a field in the point-number column.
        EXPECT_FALSE(kittest::hasColour(image, view->visualRect(t.table->model()->index(0, 0)).adjusted(60, 5, 0, -5),
                                        kittest::hex("#CCCCCC"), 8));
    }
}

// Four rows fit, so the wheel event is swallowed and the scroll bar stays off. Eight rows get the
// kit's scroll bar and must really move with the wheel.
TEST(FanCtrlTabTableWidget, FourRowsIgnoreTheWheelEightRowsScroll) {
    Table four(FAN_CTRL_MODE_TYPE_0, FAN_CTRL_STEP_4);
    EXPECT_EQ(four.table->model()->rowCount(), 4);
    EXPECT_FALSE(four.table->templateBox());
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    EXPECT_TRUE(QApplication::sendEvent(four.table->view()->viewport(), &wheel));  // taken by the filter
    EXPECT_EQ(four.table->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);

    Table eight(FAN_CTRL_MODE_TYPE_1, FAN_CTRL_STEP_8);
    QTableView* view = eight.table->view();
    EXPECT_EQ(eight.table->model()->rowCount(), 8);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(qobject_cast<TeskScrollBar*>(view->verticalScrollBar()));
    // Makes the view too low for eight rows; if all of them fitted, the scroll range would be
    // empty and the wheel could move nothing.
    view->setFixedHeight(300);
    QApplication::processEvents();
    // Stops here when there is no range, since the check of the scrolled value would then say
    // nothing about the wheel.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    QWheelEvent wheel8(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel8);
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
}

// The box is a menu of actions, not a setting: a pick sends one request and the selection falls
// back to none, so the same entry can be picked again.
TEST(FanCtrlTabTableWidget, TemplatePickAsksForThatModeAndShowsThePlaceholderAgain) {
    Table t;
    TeskComboBox* box = t.table->templateBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->objectName(), "TemplateSelectBox");
    EXPECT_EQ(box->count(), 4);
    EXPECT_EQ(box->itemText(3), "Full Speed");
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->lineEdit()->text(), "Load Values From ...");
    EXPECT_TRUE(box->lineEdit()->isReadOnly());
    QSignalSpy asked(t.table, &FanCtrlTabTableWidget::notifyReqSingleFanNsmf);
    box->setCurrentIndex(1);  // "Silent"
    // Going back to index -1 changes the index a second time; that change must not send another
    // request.
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toInt(), 3);
    // The second argument matches the fan number 2 that the rig passes by default.
    EXPECT_EQ(asked[0][1].toInt(), 2);
    EXPECT_EQ(box->currentIndex(), -1);
    EXPECT_EQ(box->lineEdit()->text(), "Load Values From ...");
}

// The box's text is a read-only line edit that acts as part of the button: a left click opens the
// list, while a right press and a context menu request are consumed without effect.
TEST(FanCtrlTabTableWidget, TemplateTextOpensTheListAndHasNoContextMenu) {
    Table t;
    TeskComboBox* box = t.table->templateBox();
    QLineEdit* edit = box->lineEdit();
    QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 5), edit->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(QApplication::sendEvent(edit, &menu));
    QMouseEvent right(QEvent::MouseButtonPress, QPointF(5, 5), edit->mapToGlobal(QPointF(5, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(edit, &right));
    EXPECT_FALSE(box->view()->isVisible());
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(box->view()->isVisible());
    // Closes the list so that no open popup outlives the test.
    box->hidePopup();
}

}  // namespace
