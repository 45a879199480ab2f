// The wizard's controller without its widgets: the nine-state machine that
// walks the chosen devices through the primary checks, the failover pairing
// and the completion, the shared timer, the device lists refreshed from
// announcements, and the two interruptions (a hot-plugged port, a device
// that stops answering). The window owns one and implements WizardView;
// its buttons call the on_... actions here. GUI thread only.
#pragma once

#include <QAbstractState>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QState>
#include <QStateMachine>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "KYBData.h"
#include "common/paired_info.h"
#include "wait_watch.h"
#include "wizard_link_records.h"
#include "wizard_timer.h"
#include "wizard_view.h"

namespace multicast {
class MulticastMessageController;
}
class WizardController;

namespace wizardengine {

inline constexpr const char* kConfigVersion = "5.0.0.4";

class WizardEngine : public QObject {
    Q_OBJECT
public:
    // The listener and controller are the process's unless given.
    WizardEngine(WizardView* view, WizardIntervals intervals = {},
                 multicast::MulticastMessageController* listener = nullptr, WizardController* controller = nullptr,
                 QObject* parent = nullptr);
    ~WizardEngine() override;

    // Starts the machine; Ideal is entered once the event loop runs.
    void start();

    // The partner that backs up device `index` of `count`: the one before
    // it in the ring; -1 outside 2..4 devices or the list.
    static int getRedandantKyb(int count, int index);

    // Page actions.
    void on_pushButton_Next_clicked();
    void on_checkBoxConfirmPrimaryConnections_stateChanged(int state);
    void on_pushButtonNextOnPrimaryConfig_clicked();
    void on_resetKYBButton_clicked();
    // Close: port operation 6 and state 9 to every device, the link in its
    // close flush, the run stopped; the caller lets events run for a while
    // before exiting. Devices heard meanwhile still get back what they owe.
    // Until the program ends or Start Over cancels it, no action but Start
    // Over is taken: a run started meanwhile would fight the give-back.
    void closeConfiguration();
    bool closing() const { return closing_; }
    // What each device still owes of persistent display, as Close and the
    // screen name it.
    enum class DisplayDebt {
        Rebooting,   // told to leave it and not heard out of it yet, or took
                     // it back and not heard in it yet
        GivingBack,  // out of it: given it back, not taken yet
        StateSeven,  // back in it: state 7 not taken yet
    };
    struct DeviceDebt {
        QString device;  // "KYB(10.0.0.5)"
        DisplayDebt debt;
    };
    QList<DeviceDebt> persistentDisplayDebts() const;
    // Every device that owes something of persistent display: what Close
    // waits for.
    QStringList owedPersistentDisplay() const;
    // Ticked devices that announce a pairing (state 6), which Next removes.
    QStringList tickedWithPairing() const;
    void updateKYBDiscovery(const QList<KYBData>& ticked);
    // The ticked devices become the configuration list, in discovery order;
    // the window's topology drawing calls it with the table's ticked rows.
    void selectDevices(const QList<KYBData>& selected);
    void refreshKybDiscoveryList();
    // A click as the form would deliver it: the handler, then the transition.
    void clickDiscoveryNext();
    void clickPrimaryNext();
    // While Close waits, Start Over cancels the close first.
    void clickStartOver();

    const QList<KYBData>* getKybDiscoveryList() const { return &kybDiscoveryList; }
    QList<KYBData> configList() const { return kybConfigList; }
    const KYBData& current() const { return currentKyb; }
    int currentIndex() const { return currentKybIndex; }
    const QList<PairedInfoStruct>& pairedInfo() const { return pairedInfoList; }
    const QStringList& pairNames() const { return pairNameList; }
    // At completion, each device that did not take its pair table at its
    // own address, and what took it: the run is not complete.
    const QStringList& notAtOwnAddress() const { return notAtOwnAddress_; }
    WizardTimer& timer() { return wizardTimer; }
    QStateMachine& machine() { return stateMachine; }
    // The state whose routines are current, by name ("Ideal", ...).
    QString activeStateName() const;
    bool isActive(const char* stateName) const { return activeStateName() == QLatin1String(stateName); }
    // The state the machine is in, by name (Discovery has no activeState of its own).
    QString machineStateName() const;
    static bool firstTimeConfigCheck();
    static void setFirstTimeConfigCheck(bool value);

signals:
    // Transitions.
    void signalDisoveryNext();
    void checkforHDMI1Connected();
    void checkforHDMI2Disconnected();
    void checkPersistentDisplay();
    void changeToPrimaryPortState();
    void signalEDID1Configured();
    void signalEDID2Configured();
    void configurationCompleted();
    void startOver();
    void pushButtonNextClicked();
    void pushButtonNextOnPrimaryConfigClicked();
    // Others.
    void notifyUpdateUI(QList<KYBData> list, int index);
    void notifyPortHotPlugged(KYBData record);
    void signalHideNoKYBLAbel();
    void signalHeartBeatStatus(PairedInfoStruct status);
    void signalSetKYBListUnderConfig(QList<KYBData> kyblist);
    void signalRefreshSystrayList();
    // Start Over cancelled the close: the program no longer ends.
    void closeCancelled();

public slots:
    void initIdealState();
    void initdiscoveryState();
    void initPersistentDisplayCheckState();
    void initConfigureHDMI1CheckState();
    void initConfigureHDMI2CheckState();
    void initEDID1ConfigStateState();
    void initEDID2ConfigStateState();
    void initPersistentDisplayEnableCheck();
    void timeout();
    void Edid2Statetimeout();
    // While the pair tables are on their way: completes once every device
    // of the run has answered its table and its states.
    void waitForPairTables();
    void updateKybInfo(KYBData record);
    void ShowHotPlugPopup(KYBData record);
    void KYBNotResponding(int ip);
    // A device refused a command (status 0): the link dropped its commands,
    // so a give-back among them is owed again. A device of the run ends the
    // run as one that does not answer (not while closing).
    void KYBRefused(int ip, int functionId, const QByteArray& payload);
    // The device took a command (answered it): settles what it owes. A
    // device answering as another address that its announcements come from,
    // and no longer from where it is commanded, is followed there.
    void commandTaken(const SocketMessageFormatCommand& command, int answeredAs);

public:
    void checkForPortStatus(KYBData& record);
    void checkConfiguration();
    // A run that ends before Completed, its devices' queued commands
    // dropped: each device that owes persistent display is given what it has
    // not taken (settle); one not heard out of it yet gets it once it is.
    void restorePersistentDisplay();
    // A device told to reboot back into persistent display is held at its
    // check until it announces mode 3: its record until then is stale. At
    // most this long on the wizard's clock (a device that never switches).
    static constexpr std::chrono::milliseconds kRebootPatience{180000};
    // After every tick: a step without progress for a minute tells the
    // operator what it waits for; progress takes the notice away.
    void watchProgress();
    // What the step in progress waits for, device by device.
    QList<Wait> awaited() const;

private:
    void setStateMachine();
    void makeconnection();
    void connectController();
    // While Close waits: the action is logged and not taken.
    bool refusedWhileClosing(const char* action) const;
    // The pair table, state 9 and state 6 to every device; the completion
    // follows their answers.
    void sendPairTables();
    void completeConfiguration();
    // Copy of the entry at currentKybIndex, the command on it, stored back.
    template <typename Command> void storeBack(Command command);
    // Where the step stands: a change between two ticks is progress.
    QString stepPosition() const;
    // Addresses of the devices whose completion commands are unanswered.
    QList<int> pairTablesOutstanding() const;
    void setWaitNotice(const QString& text);

    WizardView* view_;
    WizardIntervals intervals_;
    multicast::MulticastMessageController* listener_;
    WizardController* controller_;

    QStateMachine stateMachine;
    QState* ideal_;
    QState* discovery_;
    QState* persistentDisplayCheck_;
    QState* hdmi1Check_;
    QState* hdmi2Check_;
    QState* edid1Config_;
    QState* edid2Config_;
    QState* persistentDisplayEnableCheck_;
    QState* completed_;
    QAbstractState* activeState = nullptr;

    QList<KYBData> kybDiscoveryList;
    QList<KYBData> kybConfigList;
    QMutex configListMutex;
    WizardTimer wizardTimer;
    KYBData currentKyb;
    int currentKybIndex = 0;
    int lastDisableNoticeMode = 0;
    int lastEnableNoticeMode = 0;
    // A device sent the order to leave persistent display, by key, kept
    // across runs: owed from the order until it is heard back in it and has
    // taken state 7 (a give-back is whole). A device that never took the
    // order cannot be told from one rebooting out of it: it stays owed
    // until heard, refuses the order, or a run completes with it.
    struct Told {
        uint32_t ip = 0;
        uint32_t lastMode = 3;         // the display mode its latest record states
        bool out = false;              // heard out of it since the order: its next mode 3 is its return
        bool orderSent = false;        // the order is or was the device's first command on the link
        bool refused = false;          // refused the order: owes nothing until heard out of it
        bool onTaken = false;          // took port operation 4: rebooting into it, its records stale until mode 3
        bool stateSevenTaken = false;  // took state 7 since it was last given port operation 4
        std::optional<std::chrono::milliseconds> heldSince;  // a check first held it
    };
    QHash<QString, Told> told_;
    QHash<QString, Told>::iterator toldAt(int ip);
    // The address the wizard commands the record's key at (the record's
    // own for a key it commands nowhere).
    uint32_t commandedAt(const KYBData& record) const;
    // The address the latest answer of the device commanded at an address
    // stated instead: kept until the device is followed there, which may be
    // only at a later record (it must first fall silent where commanded).
    QHash<int, int> answeredAs_;
    // Follows the device commanded at `commanded` to the address its answer
    // stated once its latest record states it too and it is silent at
    // `commanded` (WaitWatch::kSilence).
    bool followIfMoved(int commanded);
    bool closing_ = false;
    // Queues what a device that owes persistent display has not taken and
    // is not on its way (port operation 4 and state 7, or state 7 alone once
    // it is back in it), outside a run; forgets the device once nothing is
    // owed. The notice text when port operation 4 went.
    QString settle(const QString& key);
    // A device whose order to leave persistent display never went out and
    // no longer waits on the link (it waited behind another of its commands
    // the link dropped them with, or a run's commands were dropped) owes
    // nothing.
    void forgetUnsentOrders();
    // The link sends a device only its first command: the order goes out
    // once nothing of the device waits ahead of it.
    bool orderIsFirst(uint32_t ip) const;
    // A command of this function and value waits on the link for `ip`.
    bool queuedFor(uint32_t ip, int32_t functionId, int32_t value) const;
    // Rebooting back into persistent display: its records are stale until mode 3.
    bool rebootingOn(const Told& told) const;
    // An announcement of a device this wizard told something.
    void noteHeard(const KYBData& record);
    bool inRun(const QString& key) const;
    // Held at the persistent display check (see kRebootPatience).
    bool heldForReboot(const KYBData& k);
    bool confirmChecked_ = false;
    // The device whose port-1 check passed on the record it still holds:
    // its port-2 check then cannot send it back (the two would chase each
    // other without returning to the event loop); -1 for none.
    int portOnePassed_ = -1;
    bool portsDisagreementTold_ = false;
    QList<PairedInfoStruct> pairedInfoList;
    QStringList pairNameList;
    // Sequence ids of the completion's commands.
    QSet<int32_t> pairTableIds_;
    // The address each device's answer to its pair table stated, by the
    // address it was sent to.
    QHash<uint32_t, uint32_t> pairTableTakenAt_;
    // Devices of the run followed to another address, by key: where their
    // key was announced from besides (0 for nowhere yet).
    QHash<QString, uint32_t> heardElsewhere_;
    QStringList notAtOwnAddress_;
    // The device's summary label, naming the address that took its pair
    // table when it is not the one it was listed at.
    QString takenLabel(const KYBData& k) const;
    WaitWatch waitWatch_;
    // What is heard and how long a device has been silent go by a clock of
    // their own: the wizard's stands still outside a run and while Close
    // waits, when a device may move all the same (back from its reboot at
    // a new address) and must still be followed.
    std::unique_ptr<wizardtime::Ticker> hearingTicker_;
    std::chrono::milliseconds hearingClock_{0};
    QString waitNotice_;
};

}  // namespace wizardengine
