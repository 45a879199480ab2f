/*
 * Builds the page's head row and turns what happens on it into signals for the page. Changes to
 * the switch arrive in one slot, which sends one of two signals depending on whether the operator
 * or the program made them. Program changes, including those from the service link's state
 * notices, go through setSwitchChecked, which raises a flag around the change. Code that checks
 * the switch directly bypasses that flag.
 */
#include "FailoverTopRightWidget.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QPushButton>

#include "ClickableLabel.h"
#include "TeskSwitch.h"
#include "servicemanager.h"

namespace {
const char* const kDiagnosticStyle =
    "QPushButton{border: 1px solid #248DFF; border-radius: 14px; padding: 0px 16px 0px 16px; color: #248DFF;}"
    "QPushButton:hover{color: #F5F5F5; background: #248DFF;}"
    "QPushButton:pressed{color: #D5D5D5; background: #242424;}"
    "QPushButton:disabled{border: 1px solid #666666; color: #666666;}";
constexpr int kPersistentModeEnable = 7;
constexpr int kPersistentModeDisable = 2;
}  // namespace

void Ui_FailoverTopRightWidget::setupUi(QWidget* w) {
    // A name the caller has already given is kept.
    if (w->objectName().isEmpty()) w->setObjectName("FailoverTopRightWidget");
    w->resize(672, 57);
    horizontalLayout_2 = new QHBoxLayout(w);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setObjectName("horizontalLayout_2");
    horizontalLayout_2->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer takes the spare width and pushes the switch, icon and button to the
    // right.
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer);
    widget = new QWidget(w);
    widget->setObjectName("widget");
    horizontalLayout = new QHBoxLayout(widget);
    horizontalLayout->setSpacing(4);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    btnSwitch = new TeskSwitch(widget);
    btnSwitch->setObjectName("btnSwitch");
    btnSwitch->setText("Enable");
    horizontalLayout->addWidget(btnSwitch);
    // Stays last in its row with no right margin: onInfoHovered finds the icon by counting back
    // from the row's right edge.
    btnInfo = new ClickableLabel(widget);
    btnInfo->setObjectName("btnInfo");
    btnInfo->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    btnInfo->setMinimumSize(20, 20);
    btnInfo->setPixmap(QPixmap(":/resources/images/info.png"));
    btnInfo->setAlignment(Qt::AlignCenter);
    horizontalLayout->addWidget(btnInfo);
    horizontalLayout_2->addWidget(widget);
    horizontalSpacer_2 = new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    horizontalLayout_2->addItem(horizontalSpacer_2);
    btnDiagnostic = new QPushButton(w);
    btnDiagnostic->setObjectName("btnDiagnostic");
    btnDiagnostic->setText("Diagnostic");
    btnDiagnostic->setMinimumSize(160, 32);
    btnDiagnostic->setStyleSheet(kDiagnosticStyle);
    horizontalLayout_2->addWidget(btnDiagnostic);
}

FailoverTopRightWidget::FailoverTopRightWidget(QWidget* parent, servicemanager* link)
    : QWidget(parent), ui_(new Ui_FailoverTopRightWidget) {
    // Must come before the connections, since it creates the widgets they refer to.
    ui_->setupUi(this);
    connect(ui_->btnInfo, &ClickableLabel::showToolTip, this, &FailoverTopRightWidget::onInfoHovered);
    connect(ui_->btnSwitch, &QCheckBox::stateChanged, this, &FailoverTopRightWidget::onSwitchStateChanged);
    connect(ui_->btnDiagnostic, &QPushButton::pressed, this, &FailoverTopRightWidget::notifyDiagnosticPressed);
    if (link) connect(link, &servicemanager::notifyUpdateKYBState, this, &FailoverTopRightWidget::onUpdateKYBState);
}

// Frees just the struct of pointers. The widgets in it are children of this one and are deleted by
// QWidget's own destructor.
FailoverTopRightWidget::~FailoverTopRightWidget() { delete ui_; }

TeskSwitch* FailoverTopRightWidget::enableSwitch() const { return ui_->btnSwitch; }
QPushButton* FailoverTopRightWidget::diagnosticButton() const { return ui_->btnDiagnostic; }

// A change made here is the program's, also while an operator's press is
// still being handled (a confirmation refused inside the press).
void FailoverTopRightWidget::setSwitchChecked(bool checked) {
    // The state signal is handled inside setChecked, so the flag needs to cover that one call.
    // Setting the state the switch already has emits nothing.
    programChange_ = true;
    ui_->btnSwitch->setChecked(checked);
    programChange_ = false;
}

void FailoverTopRightWidget::setSwitchDisabled(bool disabled) { ui_->btnSwitch->setDisabled(disabled); }

// States other than 7 and 2 leave the switch as it is.
void FailoverTopRightWidget::onUpdateKYBState(int state) {
    qInfo("onUpdateKYBState State changed %d ", state);
    if (state == kPersistentModeEnable) setSwitchChecked(true);
    if (state == kPersistentModeDisable) setSwitchChecked(false);
}

// The number passed on is a Qt::CheckState: 0 for unchecked, 2 for checked, not 0 and 1.
void FailoverTopRightWidget::onSwitchStateChanged(int state) {
    if (ui_->btnSwitch->isClicked() && !programChange_)
        emit notifySwitchChangedFromBtn(state);
    else
        emit notifySwitchChanged(state);
}

void FailoverTopRightWidget::onInfoHovered() {
    const QRect box = ui_->widget->geometry();
    // Middle of the icon's bottom edge, in this widget's coordinates. With the row at x 400, 100
    // wide, and an icon 20 wide, x is 400 + 100 - 10 = 490. The icon's y is relative to the row,
    // so the row's y is added before mapToGlobal makes it a screen position.
    const QPoint local(box.x() + box.width() - ui_->btnInfo->width() / 2, ui_->btnInfo->y() + ui_->btnInfo->height());
    emit notifyIndicatorDialog(mapToGlobal(local));
}
