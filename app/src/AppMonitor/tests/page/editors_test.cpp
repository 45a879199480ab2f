// The time-out and restart editors, alone and on the page's table.
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <limits>

#include "AppMonitorComboBoxWidget.h"
#include "AppMonitorCustomWidget.h"
#include "AppMonitorDelegate.h"
#include "AppMonitorEditorWidget.h"
#include "TeskComboBox.h"
#include "page_test_support.h"

namespace appmonpage_test {
namespace {

TEST(AppMonitorEditors, TimeOutEditorTakesUpToThreeDigits) {
    AppMonitorEditorWidget editor;
    QLineEdit* edit = editor.lineEdit();
    // Letters are dropped and the fourth digit is refused: of 1a2b34 the box keeps 1, 2 and 3.
    QTest::keyClicks(edit, "1a2b34");
    EXPECT_EQ(edit->text(), "123");
    int value = -1;
    EXPECT_TRUE(editor.getEdtValue(&value));
    EXPECT_EQ(value, 123);
    edit->clear();
    // An empty box returns false and also sets the value to 0, overwriting the 123 from before. A
    // caller that ignores the result therefore works with 0, not with its old number.
    EXPECT_FALSE(editor.getEdtValue(&value));
    EXPECT_EQ(value, 0);
}

TEST(AppMonitorEditors, RestartChoicesCarryTheirCounts) {
    AppMonitorComboBoxWidget editor;
    TeskComboBox* box = editor.comboBox();
    ASSERT_EQ(box->count(), 10);
    EXPECT_EQ(box->objectName(), "AppMonitorComboBoxWidget");
    EXPECT_EQ(box->itemText(0), "Never");
    EXPECT_EQ(box->itemData(0).toInt(), 0);
    // Entry i carries the count i + 1, because a count of 1 is not offered: entry 1 is "Every 2
    // failures" and entry 9 is "Every 10 failures". Position and count must not be mixed up.
    for (int i = 1; i < 10; ++i) {
        EXPECT_EQ(box->itemText(i), QString("Every %1 failures").arg(i + 1));
        EXPECT_EQ(box->itemData(i).toInt(), i + 1);
    }
    EXPECT_TRUE(editor.setCurrentComboIndexWithData(7));
    EXPECT_EQ(box->currentText(), "Every 7 failures");
    // No entry carries 1, so the call fails and leaves the selection alone; the 7 chosen before is
    // read back below.
    EXPECT_FALSE(editor.setCurrentComboIndexWithData(1));
    int value = -1;
    editor.getCurrentComboData(&value);
    EXPECT_EQ(value, 7);
}

// A stored limit is shown as the watcher acts on it (below 1 never, from 1
// at that count, RestartTest.RebootAtTheLimitForAnyLimitAndCount): a count
// the list does not offer is added to it, not drawn as "Never".
TEST(AppMonitorEditors, AStoredLimitIsShownAsItActs) {
    struct Case {
        int stored;
        const char* shown;
        int entries;
    };
    // Entries is 10 when the stored limit fits the fixed list and 11 when one had to be added, as
    // for 1 and 11. The two int limits check that no arithmetic on the value overflows.
    const Case cases[] = {{-1, "Never", 10},          {0, "Never", 10},
                          {1, "Every failure", 11},   {2, "Every 2 failures", 10},
                          {10, "Every 10 failures", 10}, {11, "Every 11 failures", 11},
                          {std::numeric_limits<int>::min(), "Never", 10},
                          {std::numeric_limits<int>::max(), "Every 2147483647 failures", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Each case gets a new editor, so that an entry added for one limit is not counted in the
        // next.
        AppMonitorComboBoxWidget editor;
        editor.showFailureMax(c.stored);
        EXPECT_EQ(editor.comboBox()->currentText(), c.shown);
        EXPECT_EQ(editor.comboBox()->count(), c.entries);
        int value = -1;
        editor.getCurrentComboData(&value);
        // Limits below 1 read back as 0, the count of the "Never" entry, and not as the stored
        // number: -1 gives 0, while 11 gives 11.
        EXPECT_EQ(value, c.stored < 1 ? 0 : c.stored);
        // The counts stay in order, the added one among them.
        for (int i = 1; i + 1 < editor.comboBox()->count(); ++i)
            EXPECT_LT(editor.comboBox()->itemData(i).toInt(), editor.comboBox()->itemData(i + 1).toInt());
    }
}

class EditorPageTest : public ShownPageTest {
protected:
    // The index is looked up afresh on each call, as a QModelIndex is not meant to be kept while
    // the model changes.
    QModelIndex at(int row, int column) const { return table_->model()->index(row, column); }
    // Gives null when no editor is open in the cell, so the tests check the cast result before
    // they use it.
    QWidget* editorAt(int row, int column) const { return table_->indexWidget(at(row, column)); }

};

TEST_F(EditorPageTest, TypedTimeOutIsStoredWithinItsRange) {
    store({app("amp-one", true, 120)});
    build();
    moveTo(table_, centreOf(table_, 0, 3));
    auto* editor = qobject_cast<AppMonitorEditorWidget*>(editorAt(0, 3));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->lineEdit()->text(), "120");
    struct Case {
        const char* typed;
        Qt::Key key;
        int stored;
    };
    // Values are held within 60 to 300: 5 becomes 60, 999 becomes 300 and 200 stays. The empty box
    // also ends at 60 and does not keep the 200 stored just before it. Return and Enter both
    // commit.
    const Case cases[] = {{"5", Qt::Key_Return, 60}, {"999", Qt::Key_Return, 300}, {"200", Qt::Key_Enter, 200},
                          {"", Qt::Key_Enter, 60}};
    for (const Case& c : cases) {
        editor->lineEdit()->setFocus();
        editor->lineEdit()->clear();
        QTest::keyClicks(editor->lineEdit(), c.typed);
        QTest::keyClick(editor->lineEdit(), c.key);
        EXPECT_EQ(at(0, 3).data().toInt(), c.stored) << c.typed;
        EXPECT_EQ(stored().value(0).getTimeOutValue(), c.stored) << c.typed;
    }
}

TEST_F(EditorPageTest, ChosenRestartEntryIsStored) {
    store({app("amp-one", true, 60, 3)});
    build();
    moveTo(table_, centreOf(table_, 0, 4));
    auto* editor = qobject_cast<AppMonitorComboBoxWidget*>(editorAt(0, 4));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->comboBox()->currentText(), "Every 3 failures");
    // The pairs are entry and count: entry 0 carries 0, entry 9 carries 10. Starting from 3, each
    // step is a real change of the stored limit.
    for (const auto& [entry, count] : {std::pair{0, 0}, std::pair{9, 10}}) {
        editor->comboBox()->setCurrentIndex(entry);
        // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
        // emits it to stand for the operator picking the entry.
        emit editor->comboBox()->activated(entry);
        EXPECT_EQ(at(0, 4).data().toInt(), count);
        EXPECT_EQ(stored().value(0).getFailureMax(), count);
    }
}

// On the page: a hand-edited 11 reads as what it does, and stays 11 until
// the operator chooses another count.
TEST_F(EditorPageTest, AStoredLimitOutsideTheListIsShownAndKept) {
    store({app("elevenapp", true, 60, 11)});
    build();
    moveTo(table_, centreOf(table_, 0, 4));
    auto* editor = qobject_cast<AppMonitorComboBoxWidget*>(editorAt(0, 4));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->comboBox()->currentText(), "Every 11 failures");
    // Opening the editor must not write anything: the limit changes only once an entry is
    // activated.
    EXPECT_EQ(stored().value(0).getFailureMax(), 11);
    // The entry is found by its count, not by a fixed position, so the lookup holds whether or not
    // an extra entry was added.
    const int never = editor->comboBox()->findData(0);
    editor->comboBox()->setCurrentIndex(never);
    emit editor->comboBox()->activated(never);
    EXPECT_EQ(stored().value(0).getFailureMax(), 0);
}

TEST_F(EditorPageTest, RestartEditorStaysWhileItsListIsDown) {
    store({app("amp-one")});
    build();
    moveTo(table_, centreOf(table_, 0, 4));
    auto* editor = qobject_cast<AppMonitorComboBoxWidget*>(editorAt(0, 4));
    ASSERT_NE(editor, nullptr);
    editor->comboBox()->showPopup();
    ASSERT_TRUE(editor->comboBox()->view()->isVisible());
    // While the list is down the pointer is over the popup and leaves the editor, so this Leave
    // must not close it. The same event after hidePopup does, and the delegate then tracks no row.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(editor, &leave);
    EXPECT_TRUE(table_->isPersistentEditorOpen(at(0, 4)));
    editor->comboBox()->hidePopup();
    QApplication::sendEvent(editor, &leave);
    EXPECT_FALSE(table_->isPersistentEditorOpen(at(0, 4)));
    EXPECT_EQ(page_->delegate()->trackedRow(), -1);
}

TEST_F(EditorPageTest, NoOtherEditorOpensWhileATimeOutIsEdited) {
    store({app("amp-one"), app("amp-two")});
    build();
    moveTo(table_, centreOf(table_, 0, 3));
    ASSERT_TRUE(table_->isPersistentEditorOpen(at(0, 3)));
    // Both kinds of editor are tried in the other row, restart and time-out, since hovering either
    // cell would normally open one.
    moveTo(table_, centreOf(table_, 1, 4));
    moveTo(table_, centreOf(table_, 1, 3));
    EXPECT_FALSE(table_->isPersistentEditorOpen(at(1, 4)));
    EXPECT_FALSE(table_->isPersistentEditorOpen(at(1, 3)));
    // Once the edit ends the next cell gets its editor.
    auto* editor = qobject_cast<AppMonitorEditorWidget*>(editorAt(0, 3));
    ASSERT_NE(editor, nullptr);
    // Return ends the edit, which frees the table to open an editor for the next hovered cell.
    QTest::keyClick(editor->lineEdit(), Qt::Key_Return);
    moveTo(table_, centreOf(table_, 1, 4));
    EXPECT_TRUE(table_->isPersistentEditorOpen(at(1, 4)));
}

TEST_F(EditorPageTest, EditorsOfAnUnmonitoredApplicationAreDisabled) {
    store({app("amp-one", false)});
    build();
    moveTo(table_, centreOf(table_, 0, 4));
    auto* restart = qobject_cast<AppMonitorComboBoxWidget*>(editorAt(0, 4));
    ASSERT_NE(restart, nullptr);
    EXPECT_FALSE(restart->comboBox()->isEnabled());
    QEvent leave(QEvent::Leave);
    // The restart editor is sent its Leave and closes before the pointer goes to the next cell, so
    // that the time-out editor is free to open there.
    QApplication::sendEvent(restart, &leave);
    moveTo(table_, centreOf(table_, 0, 3));
    auto* timeOut = qobject_cast<AppMonitorEditorWidget*>(editorAt(0, 3));
    ASSERT_NE(timeOut, nullptr);
    EXPECT_FALSE(timeOut->lineEdit()->isEnabled());
}

}  // namespace
}  // namespace appmonpage_test
