// Carries out the wizard's configuration requests inside the service:
// watches HDMI hot-plug state until the expected state is reached (a check
// at once, then every retry interval), switches persistent display mode
// off or on through the WMI controller, keeps the configuration state and
// the display state in the device-state file, drives the pairing
// controller at the start and end of a configuration and refreshes the
// own discovery record after each change.
//
// Lives on the main thread: its timers and slots run there. The wiring
// connects (see the signal comments) the loopback receiver's and the WMI
// controller's signals to the slots below.
#pragma once

#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QObject>
#include <QString>
#include <QTimer>
#include <memory>

#include "common/paired_info.h"
#include "failover_deps.h"

class HDMIPortManager : public QObject {
    Q_OBJECT

public:
    // On the service's controllers.
    explicit HDMIPortManager(QObject* parent = nullptr);
    explicit HDMIPortManager(playerfailover::PortManagerDeps deps, QObject* parent = nullptr);
    ~HDMIPortManager() override;

    void setManagePort(int operation);
    void resetKYBtoUnConfiguredState(int state);

    bool primaryCheckActive() const { return primaryTimer_.isActive(); }
    bool secondaryConnectCheckActive() const { return secondaryConnectTimer_.isActive(); }
    bool secondaryDisconnectCheckActive() const { return secondaryDisconnectTimer_.isActive(); }

signals:
    // A PortType result: to the loopback receiver's hdmiPortManagerOperation (direct).
    void notifyPortOpertionOnUi(int operation);
    // The wizard notices: to hdmiSecondPortConnectionToConfigTool,
    // hdmiSecondPortdisconnectionToConfigTool and
    // hdmiPrimaryPortConnectionToConfigTool; raised when the check is met.
    void notifySecondPortConnectedToWizard();
    void notifySecondPortdisonnectedToWizard();
    void notifyPrimaryPortConnectedToWizard();
    // A QELD_STATE notice: to the loopback sender's ConfigToolStatusUpdate (direct).
    void notifyConfigToolStateChanged(int state);
    // To the desktop's FetchPrimaryDisplayDeviceID and setPrimaryDisplay;
    // nothing here raises them yet.
    void notifyFetchPrimaryDisplayDevice();
    void notifySetPrimaryDisplay();
    // To the failover switch's onPlayerFailoverSettingChange (automatic).
    void notifyPlayerFailoverStart(int value);

public slots:
    // From the receiver's notifyToStartPortStatus (automatic) and the WMI
    // controller's notifyPortManagerToStartPortStatus (direct).
    void StartPortStatus(int type);
    void StopPortStatus(int type);
    bool CheckPrimaryPortConnectStatus();
    bool CheckSecondaryPortConnectStatus();
    bool CheckSecondaryPortDisconnectStatus();
    // From the receiver's notifyPrimaryEdidReceived (automatic).
    void setPrimaryEdid(QString edid);
    // From the receiver's notifyStateMessageReceived (automatic).
    void setKybConfigurationState(int state);
    // From the WMI controller's notifyhpdInOutPortStatusChanged (direct).
    void SetMulticastCurrentPortStatus();
    // From the receiver's notifySecondaryEdidReceived (automatic).
    void setSecondaryEdid(QString edid);
    // From the receiver's signalSetPairedInfoOnConfigurationEnd (automatic).
    void slotSetPairedInfoOnConfigurationEnd(QList<PairedInfoStruct> listObj);

private:
    void storeDisplayState(int state);
    void storeConfigurationState(int state);
    void setPairTable(const QList<PairedInfoStruct>& table);
    void updateKybInfo();
    void startCheck(QTimer& timer, bool (HDMIPortManager::*check)());
    void stopCheck(QTimer& timer, bool (HDMIPortManager::*check)());
    int displayMode() const;

    playerfailover::PortManagerDeps deps_;
    QTimer primaryTimer_;
    QTimer secondaryConnectTimer_;
    QTimer secondaryDisconnectTimer_;
    QMutex portMutex_;
    QRecursiveMutex stateMutex_;  // the reset runs inside a state change too
    bool disableRequested_ = false;
    bool enableRequested_ = false;
    QList<PairedInfoStruct> pairTable_;
};
