/*
 * Tracks which failover view is current and decides when it changes. showPFODialog() sets view 0
 * once the operator confirms, SetToFailOverPageIfNeed() sets view 2 if the device state and pair
 * count allow it, and onSwitchPage() stores the number it is given. Settings are read from the
 * shell's store on each call, with no copy kept here.
 */
#include "FailoverCustomWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ShellSettings.h"
#include "TeskButton.h"
#include "TeskDialog.h"

namespace {
// The device states that count as configured; SetToFailOverPageIfNeed() loops over this list, so a
// state added here needs no other change.
constexpr int kFailoverViewStates[] = {6, 7};

// The confirmation asked before failover is switched off.
int askDisable(QWidget* parent) {
    TeskDialog dialog("PFODisableDialog", parent);
    // Adding to the existing flags keeps the ones the dialog already has; assigning the frameless
    // hint alone would drop them.
    dialog.setWindowFlags(dialog.windowFlags() | Qt::FramelessWindowHint);
    auto* content = new QVBoxLayout;
    content->setSpacing(12);
    content->setContentsMargins(0, 0, 0, 0);
    auto* icon = new QLabel;
    icon->setObjectName("icon");
    icon->setPixmap(QPixmap(":/resources/images/Error.png"));
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet("background-color: transparent;");
    auto* title = new QLabel("Disable Player Failover");
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("color: #248DFF; background-color: transparent;");
    content->addWidget(icon);
    content->addWidget(title);
    dialog.AddBoxLayoutToCenterWidgetVertically(content);
    auto* row = new QHBoxLayout;
    row->setSpacing(24);
    auto* disable = new TeskButton(nullptr);
    disable->setText("Disable");
    disable->setFixedSize(120, 32);
    disable->SetButtonStyle(TeskButton::Error);
    auto* cancel = new TeskButton(nullptr);
    cancel->setText("Cancel");
    cancel->setFixedSize(120, 32);
    row->addStretch();
    row->addWidget(disable);
    row->addWidget(cancel);
    row->addStretch();
    dialog.AddBoxLayoutToCenterWidgetVertically(row);
    // These two connections end exec() below and set its result: Accepted for Disable, Rejected
    // for Cancel.
    QObject::connect(disable, &TeskButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &TeskButton::clicked, &dialog, &QDialog::reject);
    return dialog.exec();
}
}  // namespace

FailoverCustomWidget::FailoverCustomWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("FailoverCustomWidget");
}

int FailoverCustomWidget::getPlayerFailOverValue() { return shell::settings().getPlayerFailOverValue(); }

int FailoverCustomWidget::getConfigToolState() { return shell::settings().getConfigToolState(); }

void FailoverCustomWidget::showPFODialog() {
    // exec() runs its own event loop, so this call does not return until the dialog is closed. Any
    // result other than Accepted counts as a refusal.
    if (askDisable(this) == QDialog::Accepted) {
        qInfo("Player Failover disabled");
        emit notifyPFODisableAccepted();
        // Set after the signal, so a directly connected slot that calls currentView() still sees
        // the old view.
        view_ = 0;
    } else {
        emit notifyPFODisableRejected();
    }
}

void FailoverCustomWidget::showSelfKYB(int) {}

// The number is stored without a range check, and no signal tells others of the change.
void FailoverCustomWidget::onSwitchPage(int view) { view_ = view; }

bool FailoverCustomWidget::SetToFailOverPageIfNeed() {
    auto& s = shell::settings();
    const int state = s.getCurrentState();
    const int partners = s.getConfiguredPairCount();
    qInfo("SetToFailOverPageIfNeed state %d, paired list %d", state, partners);
    bool configured = false;
    for (int st : kFailoverViewStates) configured = configured || st == state;
    // Both conditions must hold: state 7 with one partner goes on to view 2, while state 7 with no
    // partners, or state 5 with any number, returns false and leaves view_ as it was.
    if (!configured || partners == 0) return false;
    view_ = 2;
    return true;
}

void FailoverCustomWidget::onNetworkStatusChange(bool) {}
void FailoverCustomWidget::onIncorrectConnection() {}
void FailoverCustomWidget::onShowHDMIPortMessage(int) {}
void FailoverCustomWidget::onUpdateConfigToolState(int) {}
void FailoverCustomWidget::onUpdateKYBState(int) {}
void FailoverCustomWidget::slotSetPairedInfo(QList<PairedInfoStruct>) {}
