// The player-failover page content. The page stack calls its invokable
// methods by name; its diagram comes with the failover page.
#pragma once

#include <QList>
#include <QWidget>

#include "common/paired_info.h"

class FailoverCustomWidget : public QWidget {
    Q_OBJECT
public:
    explicit FailoverCustomWidget(QWidget* parent = nullptr);

    // The store's PlayerFailOverValue (1 on) and ConfigStatus (1 while the
    // wizard runs).
    Q_INVOKABLE int getPlayerFailOverValue();
    Q_INVOKABLE int getConfigToolState();
    // Asks the operator to confirm switching failover off; the answer comes
    // as notifyPFODisableAccepted or notifyPFODisableRejected.
    Q_INVOKABLE void showPFODialog();
    Q_INVOKABLE void showSelfKYB(int state);
    Q_INVOKABLE void onSwitchPage(int view);
    // Shows the failover view when the device is configured (state 6 or 7)
    // and has partners.
    Q_INVOKABLE bool SetToFailOverPageIfNeed();

    int currentView() const { return view_; }

signals:
    void notifyBtnSwitchSetChecked(bool checked);
    void notifyPFODisableRejected();
    void notifyPFODisableAccepted();
    void notifybtnSwitchDisable(bool disabled);
    void notifyLedToolTip();

public slots:
    void onNetworkStatusChange(bool status);
    void onIncorrectConnection();
    void onShowHDMIPortMessage(int code);
    void onUpdateConfigToolState(int state);
    void onUpdateKYBState(int state);
    void slotSetPairedInfo(QList<PairedInfoStruct> pairedInfoList);

private:
    int view_ = 0;
};
