/*
 * Exercises a text box through its inner line edit, error label and clear action, counting the
 * validation requests it emits. The fixture shows the box first, because isVisible() is false for
 * children of a hidden window.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include "TeskTextBox.h"
#include "kit_test_support.h"

namespace {

class TextBoxTest : public ::testing::Test {
protected:
    TextBoxTest() {
        box.resize(300, 60);
        box.show();
        edit = box.findChild<QLineEdit*>();
        error = box.findChild<QLabel*>();
        // The clear action is expected first in the edit's list; value(0) yields null on an empty
        // list instead of failing.
        clear = edit ? edit->actions().value(0) : nullptr;
    }
    TeskTextBox box;
    QLineEdit* edit;
    QLabel* error;
    QAction* clear;
};

TEST_F(TextBoxTest, ClearButtonOnlyWithText) {
    ASSERT_TRUE(edit && error && clear);
    EXPECT_FALSE(clear->isVisible());
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_TRUE(clear->isVisible());
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(clear->isVisible());
}

TEST_F(TextBoxTest, ClearingEmptiesHidesErrorAndValidatesOnce) {
    QSignalSpy validate(&box, &TeskTextBox::TriggerValidator);
    box.setEditText("10.0.0.300");
    box.setErrorText("Invalid address");
    EXPECT_TRUE(error->isVisible());
    // Neither setter asks for validation, so the single request counted below comes from the clear
    // action.
    EXPECT_EQ(validate.count(), 0);

    clear->trigger();
    EXPECT_EQ(box.editText(), "");
    EXPECT_FALSE(error->isVisible());
    EXPECT_EQ(validate.count(), 1);
}

TEST_F(TextBoxTest, LeavingValidatesWithoutAnEdit) {
    QSignalSpy validate(&box, &TeskTextBox::TriggerValidator);
    // Nothing was typed, yet the pointer leaving must request validation once.
    kittest::leave(&box);
    EXPECT_EQ(validate.count(), 1);
}

TEST_F(TextBoxTest, ErrorLineShowsOnlyWithText) {
    box.setErrorText("Out of range");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(error->text(), "Out of range");
    // An empty text is the way to hide the line.
    box.setErrorText("");
    EXPECT_FALSE(error->isVisible());
}

}  // namespace
