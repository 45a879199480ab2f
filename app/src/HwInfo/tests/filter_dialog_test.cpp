// The sensor chooser: boxes in id order, at most five ticked, Apply only
// with one ticked, the ids handed on in id order.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QSignalSpy>

#include "HwInfoFilterDiaglog.h"
#include "TeskButton.h"
#include "TeskCheckBox.h"

namespace {

class FilterDialog : public ::testing::Test {
protected:
    HwInfoFilterDiaglog dialog;
    QSignalSpy applied{&dialog, &HwInfoFilterDiaglog::notifySelectItem};

    QList<TeskCheckBox*> boxes() const { return dialog.findChild<QGroupBox*>("groupBox")->findChildren<TeskCheckBox*>(); }
    TeskButton* apply() const { return dialog.findChild<TeskButton*>("applyButton"); }
    TeskButton* cancel() const { return dialog.findChild<TeskButton*>("cancelButton"); }
    void offer(int count, int shown) {
        HwInfoFilterDiaglog::Items items;
        // Keys given out of order: the boxes follow the ids.
        for (int i = count - 1; i >= 0; --i) items.insert(0x20000u + i, {i < shown, QString("sensor %1").arg(i)});
        dialog.setSupportItems(items);
    }
};

TEST_F(FilterDialog, ASixthTickIsUndoneAndUntickingAllDisablesApply) {
    offer(7, 5);
    ASSERT_EQ(boxes().size(), 7);
    EXPECT_EQ(boxes()[0]->text(), "sensor 0");
    EXPECT_EQ(boxes()[6]->text(), "sensor 6");
    EXPECT_FALSE(apply()->isEnabled());  // until a box is clicked

    boxes()[5]->click();
    EXPECT_FALSE(boxes()[5]->isChecked());
    EXPECT_TRUE(apply()->isEnabled());
    for (int i = 0; i < 5; ++i) boxes()[i]->click();
    EXPECT_FALSE(apply()->isEnabled());
    boxes()[6]->click();
    EXPECT_TRUE(boxes()[6]->isChecked());
    EXPECT_TRUE(apply()->isEnabled());
}

TEST_F(FilterDialog, ApplyHandsOnTheTickedIdsInIdOrderCancelNothing) {
    offer(6, 2);
    boxes()[4]->click();
    cancel()->click();
    EXPECT_EQ(applied.count(), 0);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // The ticks stay as the operator left them.
    EXPECT_TRUE(boxes()[4]->isChecked());

    apply()->click();
    ASSERT_EQ(applied.count(), 1);
    EXPECT_EQ(applied[0][0].value<QList<unsigned int>>(), (QList<unsigned int>{0x20000, 0x20001, 0x20004}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(FilterDialog, NewItemsReplaceTheBoxesAndAnEmptyMapLeavesNone) {
    offer(4, 4);
    offer(2, 1);
    ASSERT_EQ(boxes().size(), 2);
    EXPECT_TRUE(boxes()[0]->isChecked());
    EXPECT_FALSE(boxes()[1]->isChecked());
    HwInfoFilterDiaglog::Items none;
    dialog.setSupportItems(none);
    EXPECT_TRUE(boxes().isEmpty());
}

}  // namespace
