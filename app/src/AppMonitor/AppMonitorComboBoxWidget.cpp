/*
 * Fills a combo box with failure counts and moves between a count and its entry. The count travels
 * as the entry's data, so callers need not know its row, which shifts once a stored count has been
 * inserted.
 */
#include "AppMonitorComboBoxWidget.h"

#include "AppMonitorCellPlace.h"
#include "TeskComboBox.h"

AppMonitorComboBoxWidget::AppMonitorComboBoxWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), combo_(new TeskComboBox(this)) {
    resize(240, 60);
    setObjectName("AppMonitorComboBoxWidget");
    combo_->setObjectName("AppMonitorComboBoxWidget");
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->setFixedSize(200, 32);
    placeFromLeadingEdge(this, combo_, 20);
    combo_->addItem(failureMaxText(0), 0);
    // Skips 1, so rows and counts differ: count 2 is at row 1 and count 10 at row 9.
    for (int n = 2; n <= 10; ++n) combo_->addItem(failureMaxText(n), n);
    combo_->setCurrentIndex(0);
    // activated comes from the user's choice only; setting the index from code does not notify.
    connect(combo_, &QComboBox::activated, this, &AppMonitorComboBoxWidget::commitComboBoxIndexChanged);
}

bool AppMonitorComboBoxWidget::setCurrentComboIndex(int index) {
    combo_->setCurrentIndex(index);
    return true;
}

bool AppMonitorComboBoxWidget::getCurrentComboIndex(int* out) const {
    if (out) *out = combo_->currentIndex();
    return true;
}

bool AppMonitorComboBoxWidget::setCurrentComboIndexWithData(int value) {
    const int index = combo_->findData(value, Qt::UserRole);
    if (index < 0) return false;
    combo_->setCurrentIndex(index);
    return true;
}

QString AppMonitorComboBoxWidget::failureMaxText(int failureMax) {
    // The watcher reboots at the failureMax-th failure, never below 1.
    if (failureMax < 1) return QStringLiteral("Never");
    if (failureMax == 1) return QStringLiteral("Every failure");
    return QStringLiteral("Every %1 failures").arg(failureMax);
}

void AppMonitorComboBoxWidget::showFailureMax(int failureMax) {
    if (setCurrentComboIndexWithData(failureMax)) return;
    if (failureMax < 1) {
        setCurrentComboIndexWithData(0);
        return;
    }
    // A stored limit the list does not offer (a hand-edited file) acts as
    // stored: it is shown so, in its place among the counts.
    int at = 0;
    while (at < combo_->count() && combo_->itemData(at).toInt() < failureMax) ++at;
    combo_->insertItem(at, failureMaxText(failureMax), failureMax);
    combo_->setCurrentIndex(at);
}

bool AppMonitorComboBoxWidget::getCurrentComboData(int* out) const {
    if (out) *out = combo_->currentData(Qt::UserRole).toInt();
    return true;
}

void AppMonitorComboBoxWidget::setComboBoxEnable(bool enable) { combo_->setEnabled(enable); }

void AppMonitorComboBoxWidget::commitComboBoxIndexChanged() { emit notifyComboBoxActivated(); }
