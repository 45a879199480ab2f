#include "AppMonitorComboBoxWidget.h"

#include "TeskComboBox.h"

AppMonitorComboBoxWidget::AppMonitorComboBoxWidget(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint), combo_(new TeskComboBox(this)) {
    resize(240, 60);
    setObjectName("AppMonitorComboBoxWidget");
    combo_->setObjectName("AppMonitorComboBoxWidget");
    combo_->setFocusPolicy(Qt::StrongFocus);
    combo_->setGeometry(20, 14, 200, 32);
    combo_->addItem(QStringLiteral("Never"), 0);
    for (int n = 2; n <= 10; ++n) combo_->addItem(QStringLiteral("Every %1 failures").arg(n), n);
    combo_->setCurrentIndex(0);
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

bool AppMonitorComboBoxWidget::getCurrentComboData(int* out) const {
    if (out) *out = combo_->currentData(Qt::UserRole).toInt();
    return true;
}

void AppMonitorComboBoxWidget::setComboBoxEnable(bool enable) { combo_->setEnabled(enable); }

void AppMonitorComboBoxWidget::commitComboBoxIndexChanged() { emit notifyComboBoxActivated(); }
