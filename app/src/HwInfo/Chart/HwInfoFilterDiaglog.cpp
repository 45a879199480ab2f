/*
 * Lets the user tick which items to show and reports the choice. setSupportItems takes a map from
 * an id to a ticked flag and a text and builds a check box per entry, with the id doubling as the
 * button group's id. Ticks then live in the boxes, not in items_; onBoxClicked holds them to the
 * maximum, and apply reads them back through the ids and emits notifySelectItem before closing.
 * Cancel rejects the dialog without emitting it.
 */
#include "HwInfoFilterDiaglog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <algorithm>

#include "TeskButton.h"
#include "TeskCheckBox.h"

HwInfoFilterDiaglog::HwInfoFilterDiaglog(QWidget* parent) : TeskDialog("HwInfoFilterDiaglog", parent) {
    GenerateDialogContent();
    GenerateDialogButton();
}

// The body runs before the base class deletes the child widgets, so groupBox_ and buttonGroup_ are
// still there to be cleared.
HwInfoFilterDiaglog::~HwInfoFilterDiaglog() {
    clearGroupBoxItems();
    items_.clear();
}

namespace {
QLabel* headLabel(const QString& text, const char* style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(28);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    label->setStyleSheet(style);
    return label;
}
}  // namespace

void HwInfoFilterDiaglog::GenerateDialogContent() {
    contentLayout_ = new QVBoxLayout;
    contentLayout_->setSpacing(8);
    contentLayout_->setContentsMargins(70, 0, 70, 0);

    auto* content = new QWidget(this);
    content->setObjectName("contentwidget");
    content->setStyleSheet("background-color: transparent;");
    auto* contentBox = new QVBoxLayout(content);
    contentBox->setSpacing(0);
    contentBox->setContentsMargins(0, 0, 0, 0);
    contentBox->addWidget(headLabel("Filter", "color: #248DFF; background-color: transparent;", content));
    contentBox->addWidget(
        headLabel("Select to show ( up to 5 pcs )", "color: #CCCCCC; background-color: transparent;", content));

    auto* itemWidget = new QWidget(content);
    itemWidget->setObjectName("itemwidget");
    auto* itemBox = new QVBoxLayout(itemWidget);
    itemBox->setObjectName("vbox_itemwidget");
    groupBox_ = new QGroupBox(itemWidget);
    groupBox_->setObjectName("groupBox");
    groupBox_->setStyleSheet("QGroupBox { border: 1px solid #4D4D4D; border-radius: 4px;}");
    auto* groupLayout = new QVBoxLayout(groupBox_);
    groupLayout->setObjectName("vbox_groupbox");
    groupLayout->setSpacing(10);
    groupLayout->setContentsMargins(16, 10, 16, 10);
    itemBox->addWidget(groupBox_);
    contentBox->addWidget(itemWidget);

    contentLayout_->addWidget(content);
    AddBoxLayoutToCenterWidgetVertically(contentLayout_);

    buttonGroup_ = new QButtonGroup(groupBox_);
    // Several boxes may be ticked at once. idClicked follows user clicks, not setChecked, so boxes
    // changed by code don't call onBoxClicked again.
    buttonGroup_->setExclusive(false);
    connect(buttonGroup_, &QButtonGroup::idClicked, this, &HwInfoFilterDiaglog::onBoxClicked);
}

void HwInfoFilterDiaglog::GenerateDialogButton() {
    buttonBox_ = new QHBoxLayout;
    buttonBox_->setSpacing(24);
    buttonBox_->setContentsMargins(0, 0, 0, 0);
    applyButton_ = new TeskButton(this);
    applyButton_->setObjectName("applyButton");
    applyButton_->setText("Apply");
    applyButton_->setFixedSize(120, 32);
    applyButton_->SetButtonStyle(TeskButton::Importance);
    // Apply stays off until a click leaves a box ticked, even if setSupportItems ticked some.
    applyButton_->setEnabled(false);
    cancelButton_ = new TeskButton(this);
    cancelButton_->setObjectName("cancelButton");
    cancelButton_->setText("Cancel");
    cancelButton_->setFixedSize(120, 32);
    cancelButton_->SetButtonStyle(TeskButton::Basic);
    buttonBox_->addWidget(applyButton_);
    buttonBox_->addWidget(cancelButton_);

    buttonRow_ = new QHBoxLayout;
    buttonRow_->setSpacing(0);
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow_->addLayout(buttonBox_);
    buttonRow_->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    AddBoxLayoutToCenterWidgetVertically(buttonRow_);

    connect(applyButton_, &QAbstractButton::clicked, this, &HwInfoFilterDiaglog::apply);
    connect(cancelButton_, &QAbstractButton::clicked, this, &QDialog::reject);
}

void HwInfoFilterDiaglog::clearGroupBoxItems() {
    QLayout* layout = groupBox_->layout();
    // takeAt returns null once the layout is empty. It hands over just the layout item, so widget
    // and item are deleted apart, the button leaving the group first.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            if (auto* button = qobject_cast<QAbstractButton*>(widget)) buttonGroup_->removeButton(button);
            delete widget;
        }
        delete item;
    }
}

void HwInfoFilterDiaglog::setSupportItems(Items& items) {
    items_ = items;
    clearGroupBoxItems();
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        auto* box = new TeskCheckBox(groupBox_);
        box->setText(it->second);
        box->setChecked(it->first);
        // apply finds the box again by this id, so both places cast the key the same way.
        buttonGroup_->addButton(box, static_cast<int>(it.key()));
        groupBox_->layout()->addWidget(box);
    }
}

void HwInfoFilterDiaglog::onBoxClicked(int id) {
    const auto buttons = buttonGroup_->buttons();
    const auto ticked = std::count_if(buttons.begin(), buttons.end(), [](QAbstractButton* b) { return b->isChecked(); });
    // The count includes the box just clicked. With a maximum of 5, a sixth tick counts 6, so that
    // box is unticked and five stay; Apply stays on, as 6 is above 0.
    if (ticked > maximum_) {
        if (QAbstractButton* box = buttonGroup_->button(id)) box->setChecked(false);
    }
    applyButton_->setEnabled(ticked > 0);
}

void HwInfoFilterDiaglog::apply() {
    QList<unsigned int> ids;
    // Walking items_ rather than the group puts the ids in the map's order, whatever order the
    // boxes were ticked in.
    for (auto it = items_.cbegin(); it != items_.cend(); ++it) {
        QAbstractButton* box = buttonGroup_->button(static_cast<int>(it.key()));
        if (box && box->isChecked()) ids << it.key();
    }
    // Directly connected receivers have the ids before accept() ends the dialog.
    emit notifySelectItem(ids);
    accept();
}
