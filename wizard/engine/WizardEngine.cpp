/*
 * Runs a configuration of two to four devices on a QStateMachine: discovery, a walk over each
 * device's display mode and ports, the failover plugging, the return to persistent display, then
 * the pair tables. Announcements enter at updateKybInfo(), which stores them in kybDiscoveryList
 * and kybConfigList. Ticks of wizardTimer reload currentKyb from kybConfigList at currentKybIndex
 * and repeat the active state's check, which sends commands or emits the signal for the next
 * state. Answers return through commandTaken(), KYBRefused() and KYBNotResponding(). told_
 * outlives a run and records which devices still have to get persistent display back. start() has
 * to be called once after construction.
 */
#include "WizardEngine.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSignalTransition>
#include <algorithm>
#include <cstring>

#include "IPCHandler.h"
#include "KYBDiscoveryModel.h"
#include "KybConfigurationHandler.h"
#include "WizardController.h"
#include "common/port_type.h"
#include "common/qeld_state.h"
#include "common/wizard_link_header.h"
#include "multicast_message_controller.h"

namespace wizardengine {
namespace {

// Belongs to the primary checks; survives start-overs on purpose: a run
// after an interrupted one verifies with one more walk.
bool firsttimeconfigcheck = false;

QString dotted(uint32_t ip) { return QHostAddress(quint32(ip)).toString(); }
QString named(uint32_t ip) { return QStringLiteral("KYB(") + dotted(ip) + ")"; }

// Reads a command's value for comparison with the operation and state constants. A payload that is
// not exactly four bytes long gives -1, and the bytes are taken in host order.
int32_t int32Of(const QByteArray& payload) {
    int32_t v = -1;
    if (payload.size() == 4) std::memcpy(&v, payload.constData(), 4);
    return v;
}

// The singleton is used here even if the constructor was given a controller of its own;
// ConnectSecondaryPort() is the call that goes through the controller's handler instead.
KybConfigurationHandler* commands() { return KybConfigurationHandler::getInst(); }
// told_, heardElsewhere_ and waitWatch_ are all keyed by this trimmed form. A lookup with the raw
// key would miss its entry as soon as the key carries padding.
QString trimmedKey(const KYBData& k) { return k.key.trimmed(); }

}  // namespace

// The flag sits outside the object, so engines in one process share it and a new engine starts
// with whatever the last one left. True means that the walk over the devices has to be done once
// more before the confirmation is offered.
bool WizardEngine::firstTimeConfigCheck() { return firsttimeconfigcheck; }
void WizardEngine::setFirstTimeConfigCheck(bool value) { firsttimeconfigcheck = value; }

// A null listener or controller is replaced by the process-wide instance, so the rest of the class
// uses both pointers without testing them.
WizardEngine::WizardEngine(WizardView* view, WizardIntervals intervals,
                           multicast::MulticastMessageController* listener, WizardController* controller,
                           QObject* parent)
    : QObject(parent),
      view_(view),
      intervals_(intervals),
      listener_(listener ? listener : multicast::MulticastMessageController::getInst()),
      controller_(controller ? controller : WizardController::getInst()),
      wizardTimer(intervals.initial),
      hearingTicker_(wizardtime::timers().makeTicker()) {
    registerKybDataMetaTypes();
    // A clock of its own for judging silence: it runs from construction to destruction, while
    // wizardTimer stops during discovery and while the confirmation box is ticked.
    hearingTicker_->start(std::chrono::seconds(1), [this] { hearingClock_ += std::chrono::seconds(1); });
    // The states are created without a parent; addState() below hands them to stateMachine, which
    // then owns and deletes them.
    ideal_ = new QState();
    discovery_ = new QState();
    persistentDisplayCheck_ = new QState();
    hdmi1Check_ = new QState();
    hdmi2Check_ = new QState();
    edid1Config_ = new QState();
    edid2Config_ = new QState();
    persistentDisplayEnableCheck_ = new QState();
    completed_ = new QState();
    // Names and states are matched by position, so a new state goes into both arrays at the same
    // index and the loop's 9 grows with them. The names reach the log and stepPosition().
    const char* names[] = {"Ideal",       "Discovery",   "PersistentDisplayCheck",       "ConfigureHDMI1Check",
                           "ConfigureHDMI2Check", "EDID1Config", "EDID2Config", "PersistentDisplayEnableCheck",
                           "Completed"};
    QState* states[] = {ideal_,       discovery_,   persistentDisplayCheck_,       hdmi1Check_, hdmi2Check_,
                        edid1Config_, edid2Config_, persistentDisplayEnableCheck_, completed_};
    for (int i = 0; i < 9; ++i) {
        states[i]->setObjectName(QLatin1String(names[i]));
        stateMachine.addState(states[i]);
    }
    stateMachine.setInitialState(ideal_);
    // The model calls back into this object through the captured pointer, and gets a copy of the
    // list each time. The destructor has to take the callback away again.
    controller_->getKybdiscoverymodel()->setDiscoveryListSource([this] { return kybDiscoveryList; });
    view_->showPage(Page::Discover);
    setStateMachine();
    makeconnection();
    // Stays connected for the engine's whole life, unlike the handlers on timeout, which are
    // exchanged as the run moves from phase to phase.
    connect(&wizardTimer, &WizardTimer::afterTick, this, &WizardEngine::watchProgress);
}

WizardEngine::~WizardEngine() {
    wizardTimer.stop();
    hearingTicker_->stop();
    // Without this the model would keep a callback into a destroyed engine.
    controller_->getKybdiscoverymodel()->setDiscoveryListSource({});
    stateMachine.stop();
    // Done here because ~QObject, which would also disconnect, runs only after the members that
    // these slots use have been destroyed.
    disconnect(controller_, nullptr, this, nullptr);
    disconnect(listener_, nullptr, this, nullptr);
}

// Entering Ideal runs initIdealState(), which signals on to Discovery by itself, so starting the
// machine is enough to reach the discovery page.
void WizardEngine::start() { stateMachine.start(); }

// Gives the state the entry handlers recorded in activeState, or an empty string while none is
// recorded. It can differ from the machine's own state, see machineStateName().
QString WizardEngine::activeStateName() const { return activeState ? activeState->objectName() : QString(); }

// Asks the machine itself. During discovery this gives "Discovery" while activeStateName() still
// gives "Ideal", because initdiscoveryState() leaves activeState alone. The states are not nested,
// so the set holds at most one.
QString WizardEngine::machineStateName() const {
    const auto states = stateMachine.configuration();
    return states.isEmpty() ? QString() : (*states.begin())->objectName();
}

// The work of a state is done in its entry handler. Completed has none: completeConfiguration()
// has done everything before it signals.
void WizardEngine::setStateMachine() {
    connect(ideal_, &QState::entered, this, &WizardEngine::initIdealState);
    connect(discovery_, &QState::entered, this, &WizardEngine::initdiscoveryState);
    connect(persistentDisplayCheck_, &QState::entered, this, &WizardEngine::initPersistentDisplayCheckState);
    connect(hdmi1Check_, &QState::entered, this, &WizardEngine::initConfigureHDMI1CheckState);
    connect(hdmi2Check_, &QState::entered, this, &WizardEngine::initConfigureHDMI2CheckState);
    connect(edid1Config_, &QState::entered, this, &WizardEngine::initEDID1ConfigStateState);
    connect(edid2Config_, &QState::entered, this, &WizardEngine::initEDID2ConfigStateState);
    connect(persistentDisplayEnableCheck_, &QState::entered, this, &WizardEngine::initPersistentDisplayEnableCheck);

    // A signal moves the machine only from the states it is listed for here and is ignored in the
    // others. The code relies on that, for instance when initIdealState() unticks the confirmation
    // box and so emits checkPersistentDisplay while in Ideal.
    ideal_->addTransition(this, &WizardEngine::signalDisoveryNext, discovery_);
    discovery_->addTransition(this, &WizardEngine::pushButtonNextClicked, persistentDisplayCheck_);
    discovery_->addTransition(this, &WizardEngine::startOver, ideal_);
    persistentDisplayCheck_->addTransition(this, &WizardEngine::checkforHDMI1Connected, hdmi1Check_);
    persistentDisplayCheck_->addTransition(this, &WizardEngine::startOver, ideal_);
    hdmi1Check_->addTransition(this, &WizardEngine::checkforHDMI2Disconnected, hdmi2Check_);
    hdmi1Check_->addTransition(this, &WizardEngine::startOver, ideal_);
    hdmi2Check_->addTransition(this, &WizardEngine::pushButtonNextOnPrimaryConfigClicked, edid1Config_);
    // Used for two steps: on to the next device of the walk, and back to the first device for
    // another walk. currentKybIndex, set before the signal, makes the difference.
    hdmi2Check_->addTransition(this, &WizardEngine::checkPersistentDisplay, persistentDisplayCheck_);
    hdmi2Check_->addTransition(this, &WizardEngine::startOver, ideal_);
    // The way back when a device loses port 1 after it had passed the port 1 check.
    hdmi2Check_->addTransition(this, &WizardEngine::changeToPrimaryPortState, hdmi1Check_);
    edid1Config_->addTransition(this, &WizardEngine::startOver, ideal_);
    edid1Config_->addTransition(this, &WizardEngine::signalEDID1Configured, edid2Config_);
    edid2Config_->addTransition(this, &WizardEngine::startOver, ideal_);
    edid2Config_->addTransition(this, &WizardEngine::signalEDID2Configured, persistentDisplayEnableCheck_);
    persistentDisplayEnableCheck_->addTransition(this, &WizardEngine::startOver, ideal_);
    persistentDisplayEnableCheck_->addTransition(this, &WizardEngine::configurationCompleted, completed_);
    completed_->addTransition(this, &WizardEngine::startOver, ideal_);
}

void WizardEngine::makeconnection() {
    connect(this, &WizardEngine::signalHideNoKYBLAbel, this, [this] { view_->setNoKybLabelVisible(false); });
    // Direct, so updateKybInfo() runs in the thread that emits and is finished before the emit
    // returns. It holds configListMutex while it writes a record into kybConfigList.
    connect(listener_, &multicast::MulticastMessageController::notifyKYBInfoChanged, this,
            &WizardEngine::updateKybInfo, Qt::DirectConnection);
    connect(listener_, &multicast::MulticastMessageController::signalToSendHBData, this,
            &WizardEngine::signalHeartBeatStatus);
    connectController();
}

// Also called by clickStartOver() when a close is cancelled. closeConfiguration() removes only the
// not-responding handler, so the other two are still connected then and the unique flag drops the
// repeat.
void WizardEngine::connectController() {
    // From the start, not from Next: a give-up during discovery (a reset
    // nobody answers) is logged too. Once only, or a give-up would box twice.
    connect(controller_, &WizardController::notifyKYBNotResponding, this, &WizardEngine::KYBNotResponding,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(controller_, &WizardController::notifyKYBRefused, this, &WizardEngine::KYBRefused,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    connect(controller_, &WizardController::notifyCommandTaken, this, &WizardEngine::commandTaken,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
}

// ---- Ideal, Discovery, EDID1Config --------------------------------------

void WizardEngine::initIdealState() {
    // The run's commands go with the old link; other devices' (an earlier
    // run's releases and give-backs) go on the new one.
    QList<uint32_t> dropped;
    // Collected now because refreshKybDiscoveryList() empties kybConfigList further down.
    for (const KYBData& k : std::as_const(kybConfigList)) dropped << k.ip;
    // Copied before the link is cleared and reset, and queued again after both. With A and B in
    // the run and C left from an earlier one, only C's commands survive the filter.
    QList<SocketMessageFormatCommand> kept = controller_->getHandler()->queuedCommands();
    kept.removeIf([&](const SocketMessageFormatCommand& c) { return dropped.contains(uint32_t(c.ip)); });
    controller_->getHandler()->pubClearP2POnStartover();
    // Next connects this popup, so hot plugs raise it only between Next and the return to Ideal or
    // a close.
    disconnect(this, &WizardEngine::notifyPortHotPlugged, this, &WizardEngine::ShowHotPlugPopup);
    view_->setAnimation(Animation::None);
    lastEnableNoticeMode = 0;
    view_->hideNotice();
    // Zero differs from mode 3, so the first device of the next run found in mode 3 gets its
    // notice again.
    lastDisableNoticeMode = 0;
    pairedInfoList.clear();
    waitWatch_.reset(wizardTimer.elapsed());
    setWaitNotice({});
    // From here inRun() is false, which lets restorePersistentDisplay() below give persistent
    // display back to the devices of the run that has just ended.
    activeState = ideal_;
    if (confirmChecked_) {
        view_->setConfirmChecked(false);
        // The handler is called directly so that confirmChecked_ is cleared whether or not the
        // view reports the change. It restarts wizardTimer if that was stopped, so this has to
        // come before the stop below.
        on_checkBoxConfirmPrimaryConnections_stateChanged(0);
    }
    view_->setVersionText(QStringLiteral("v") + QLatin1String(kConfigVersion));
    if (wizardTimer.isActive()) wizardTimer.stop();
    controller_->resetIPCSocket();
    for (const SocketMessageFormatCommand& c : std::as_const(kept)) controller_->getHandler()->AddMessage(c);
    // Has to follow the requeuing above: the queue is searched for orders still to be sent, and a
    // kept order that was not back in it would be forgotten.
    forgetUnsentOrders();
    listener_->UpdateSocket();
    // Lets the discovery table follow announcements again; Next and the persistent display check
    // take the connection off for the length of a run. Unique, because Ideal can be entered with
    // it still in place.
    connect(listener_, &multicast::MulticastMessageController::notifyKYBInfoChanged,
            controller_->getKybdiscoverymodel(), &KYBDiscoveryModel::updateKybInfo,
            Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));
    // What the run's devices owe went with the old link: given again.
    restorePersistentDisplay();
    // Releases the devices of the ended run, so it must come before refreshKybDiscoveryList()
    // clears the list. On the very first entry the list is empty and nothing is sent.
    for (const KYBData& k : std::as_const(kybConfigList)) {
        commands()->updateKYBState(int(k.ip), CONFIG_END);
        controller_->getHandler()->sendMessageToManageKYBHDMIPort(int(k.ip), PORT_OPERATION_COMPLETE);
    }
    refreshKybDiscoveryList();
    view_->setStepper(Stepper::Start);
    // No run in progress: no device is spared its alerts.
    emit signalSetKYBListUnderConfig({});
    // Emitted inside Ideal's entry handler, so the machine takes the transition only after this
    // handler has returned.
    emit signalDisoveryNext();
    emit signalRefreshSystrayList();
}

// activeState is not set here and stays ideal_ throughout discovery. Tests such as those in
// inRun(), commandedAt() and KYBNotResponding() depend on it: for them discovery is not a run.
void WizardEngine::initdiscoveryState() {
    view_->setNoKybLabelVisible(true);
    view_->clearAnimatedDevices();
    view_->setConfirmRowVisible(false);
    view_->setDiscoveryNextEnabled(false);
    view_->initDiscoveryPage();
    // An interrupted run may have left any of these four handlers on the tick. All are removed,
    // timeout() included, since the plain connect below would otherwise add it a second time and
    // each tick would check twice.
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::timeout);
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::Edid2Statetimeout);
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::initPersistentDisplayEnableCheck);
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::waitForPairTables);
    connect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::timeout);
}

// A state that is only passed through: on_pushButtonNextOnPrimaryConfig_clicked() has already
// given out the primary display ids before the machine gets here.
void WizardEngine::initEDID1ConfigStateState() {
    activeState = edid1Config_;
    emit signalEDID1Configured();
}

// ---- Primary checks -----------------------------------------------------

template <typename Command> void WizardEngine::storeBack(Command command) {
    // The lock covers the read, the command and the write, so an announcement stored by
    // updateKybInfo() in between cannot be overwritten with the older copy. The command works on
    // the stored record, and the sent marks it sets there are what later ticks see.
    QMutexLocker lock(&configListMutex);
    // With no device at the index the command is not run at all, so a caller's flag such as sent
    // keeps its initial false.
    if (currentKybIndex < 0 || currentKybIndex >= kybConfigList.size()) return;
    KYBData copy = kybConfigList.at(currentKybIndex);
    command(copy);
    kybConfigList[currentKybIndex] = copy;
}

// Tick of the primary checks. It repeats the active state's entry handler without a transition,
// after reloading currentKyb, so a device that has changed since the last tick is seen with its
// new ports and mode. The handler may move currentKyb to the next device, and as the comparison
// reads it afresh on each pass, that device can be handled in the same tick.
void WizardEngine::timeout() {
    for (int i = 0; i < kybConfigList.size(); ++i) {
        if (trimmedKey(kybConfigList.at(i)) != trimmedKey(currentKyb)) continue;
        currentKyb = kybConfigList.at(i);
        if (activeState == persistentDisplayCheck_) {
            initPersistentDisplayCheckState();
        } else if (activeState == hdmi1Check_) {
            initConfigureHDMI1CheckState();
        } else if (activeState == hdmi2Check_) {
            qInfo("timeout called for initConfigureHDMI2CheckState");
            initConfigureHDMI2CheckState();
        }
    }
}

// Holds the walk at the current device until it announces a display mode other than 3. In mode 3
// it is told to leave and the ticks look again; in any other mode the signal leads on to the port
// 1 check. Runs on entry and on each tick.
void WizardEngine::initPersistentDisplayCheckState() {
    disconnect(listener_, &multicast::MulticastMessageController::notifyKYBInfoChanged,
               controller_->getKybdiscoverymodel(), &KYBDiscoveryModel::updateKybInfo);
    activeState = persistentDisplayCheck_;
    view_->setStepper(Stepper::PrimaryReached);
    // Started only if idle, because start() without an argument must not replace the pace that
    // Next has already set.
    if (!wizardTimer.isActive()) wizardTimer.start();
    if (heldForReboot(currentKyb)) {
        // Told to reboot back into persistent display (by the end of an
        // earlier run): its mode 1 is from before the reboot.
        firsttimeconfigcheck = true;
        view_->setConfirmRowVisible(false);
        view_->showNotice(named(currentKyb.ip) + QStringLiteral(" was told to reboot \n to Enable Persistent Display "
                                                                "Emulation: waiting for it, at most %1 minutes")
                                                     .arg(std::chrono::duration_cast<std::chrono::minutes>(
                                                              kRebootPatience)
                                                              .count()));
        // A value set to differ from the device's mode, so that the comparison at the end of this
        // method sees a change on the next ordinary pass and replaces this notice.
        lastDisableNoticeMode = -1;
        return;
    }
    if (currentKyb.displayMode == 3) {
        // Something had to be corrected, so one more walk over all devices is due before the
        // confirmation row appears, see initConfigureHDMI2CheckState().
        firsttimeconfigcheck = true;
        view_->setConfirmRowVisible(false);
        bool sent = false;
        // sent becomes true only in the pass where the mark goes from unset to set. While the
        // device reboots the ticks come through here again with the mark already set, and the
        // record in told_ is not started anew.
        storeBack([&sent](KYBData& k) {
            const bool before = k.persistentDisableMessageSent;
            commands()->SendPersistentDisableMessage(k);
            sent = !before && k.persistentDisableMessageSent;
        });
        if (sent) {
            // Owed from the order on: its answer may come late or never,
            // and a device that took it reboots out of persistent display.
            Told& told = told_[trimmedKey(currentKyb)];
            // Wipes what an earlier order to the same device left behind, such as out or onTaken,
            // which would otherwise be read as news about this one.
            told = Told{};
            told.ip = currentKyb.ip;
            told.lastMode = currentKyb.displayMode;
            // If other commands for the device are queued ahead, this is false for now;
            // commandTaken() looks again as they are taken. forgetUnsentOrders() uses it to tell
            // an order that may have gone out from one that never did.
            told.orderSent = orderIsFirst(currentKyb.ip);
        }
    } else {
        qInfo("Persistent mode disabled on [%s]", qPrintable(dotted(currentKyb.ip)));
        emit checkforHDMI1Connected();
    }
    // The notice is touched only when the mode changes. Starting at 0, mode 3 shows it, further
    // ticks in mode 3 leave it alone, and mode 1 after the reboot hides it.
    if (int(currentKyb.displayMode) != lastDisableNoticeMode) {
        view_->hideNotice();
        if (currentKyb.displayMode == 3)
            view_->showNotice(QStringLiteral("KYB") + "(" + dotted(currentKyb.ip) + ")" +
                              " will reboot \n to Disable Persistent Display Emulation");
        lastDisableNoticeMode = int(currentKyb.displayMode);
    }
}

// Bit 0 of ports is port 1, so the values 1 and 3 pass while 0 and 2 wait here. A waiting device
// is asked for the plug through ConnectPrimaryPort(), and the next tick looks again.
void WizardEngine::initConfigureHDMI1CheckState() {
    activeState = hdmi1Check_;
    emit notifyUpdateUI(kybConfigList, currentKybIndex);
    if (currentKyb.ports & 1) {
        // Remembers that this device passed on the record now stored. Without it the port 2 check,
        // finding port 1 missing in that same record, would send the machine back and forth
        // between the two states.
        portOnePassed_ = currentKybIndex;
        emit checkforHDMI2Disconnected();
        qInfo("Primary Port connected on [%s]", qPrintable(dotted(currentKyb.ip)));
    } else {
        firsttimeconfigcheck = true;
        view_->setConfirmRowVisible(false);
        storeBack([](KYBData& k) { commands()->ConnectPrimaryPort(k); });
    }
}

// Judges the whole of ports: 1 means that port 1 alone is plugged and the device passes, 3 means
// that port 2 has to come out, and anything else means that port 1 is gone. When the last device
// passes, firsttimeconfigcheck decides between another walk and the confirmation row.
void WizardEngine::initConfigureHDMI2CheckState() {
    activeState = hdmi2Check_;
    const QString address = dotted(currentKyb.ip);
    if (currentKyb.ports == 1) {
        qInfo("Secondary Port disconnected on [%s]", qPrintable(address));
        view_->hideNotice();
        commands()->updateKYBState(int(currentKyb.ip), NOT_CONFIGURED);
        if (currentKybIndex < kybConfigList.size() - 1) {
            ++currentKybIndex;
            // currentKyb is replaced together with the index, since the entry handler that follows
            // works on currentKyb and storeBack() on the index.
            currentKyb = kybConfigList.at(currentKybIndex);
            emit checkPersistentDisplay();
        } else {
            checkConfiguration();
            // True if this walk met something to correct. For example, device 2 of 2 had port 2
            // plugged: the flag was set there, so both devices are walked again, and if that walk
            // finds nothing the flag is still false at its end and the row is shown.
            if (firsttimeconfigcheck) {
                currentKybIndex = 0;
                currentKyb = kybConfigList.value(0);
                emit checkPersistentDisplay();
                firsttimeconfigcheck = false;
            } else {
                // Makes the next tick start yet another walk, so the devices go on being checked
                // behind the confirmation row until the operator ticks the box and the timer
                // stops.
                firsttimeconfigcheck = true;
                view_->setConfirmRowVisible(true);
            }
        }
    } else if (currentKyb.ports == 3) {
        // Besides asking for another walk, the row is hidden: a confirmation offered by an earlier
        // walk no longer holds.
        firsttimeconfigcheck = true;
        view_->setConfirmRowVisible(false);
        qInfo("Disconnect secondary port error !!!");
        storeBack([](KYBData& k) { commands()->DisconnectSecondaryPort(k); });
        view_->showNotice(QStringLiteral("Disconnect HDMI2 from KYB ") + "(" + address + ")");
    } else if (portOnePassed_ == currentKybIndex) {
        // Port 1 both there and lost on one record: nothing to do until the
        // device announces again; the next tick looks.
        if (!portsDisagreementTold_)
            qWarning("KYB [%s] ports [%u]: waiting for its next announcement", qPrintable(address),
                     unsigned(currentKyb.ports));
        portsDisagreementTold_ = true;
    } else {
        view_->hideNotice();
        // The device has announced a change since it passed port 1. Its sent marks are cleared
        // first, so that the port 1 check can ask for the plug again.
        checkConfiguration();
        emit changeToPrimaryPortState();
    }
}

// Tests nothing: it clears the sent marks of the three orders used by the primary checks, on all
// devices, so that the next walk can give them again. The marks for enabling persistent display
// and for the secondary port are left as they are.
void WizardEngine::checkConfiguration() {
    QMutexLocker lock(&configListMutex);
    for (KYBData& k : kybConfigList) {
        k.persistentDisableMessageSent = false;
        k.disconnectSecondaryPortMessageSent = false;
        k.connectPrimaryPortMessageSent = false;
    }
}

// ---- Failover pairing and completion ------------------------------------

int WizardEngine::getRedandantKyb(int count, int index) {
    // Callers take a negative result as no partner. Counts outside two to four have none.
    if (count < 2 || count > 4 || index < 0 || index >= count) return -1;
    // The partner is the device before this one in the ring; adding count keeps the operand from
    // going negative. With three devices 0 has 2, 1 has 0 and 2 has 1, and two devices back each
    // other up.
    return (index + count - 1) % count;
}

// Begins the failover phase at the first device. The tick is taken from the primary checks and
// given to Edid2Statetimeout(), which does the rest.
void WizardEngine::initEDID2ConfigStateState() {
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::timeout);
    activeState = edid2Config_;
    currentKybIndex = 0;
    currentKyb = kybConfigList.value(0);
    connect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::Edid2Statetimeout, Qt::UniqueConnection);
    if (!wizardTimer.isActive()) wizardTimer.start();
    controller_->getKybConfigurationHandler()->ConnectSecondaryPort(currentKyb);
    commands()->updateKYBState(int(currentKyb.ip), CONFIG_IN_PROGRESS);
    QMutexLocker lock(&configListMutex);
    // Edid2Statetimeout() reloads currentKyb from the list on each tick, so anything changed on
    // currentKyb alone would be lost.
    if (currentKybIndex < kybConfigList.size()) kybConfigList[currentKybIndex] = currentKyb;
}

// One step of the failover walk. The current device's display is backed up by port 2 of its
// partner, so the tick waits for the partner to have both ports plugged and then gives it the
// current device's display id as its secondary id. With A and B, index 0 waits for port 2 of B and
// index 1 for port 2 of A.
void WizardEngine::Edid2Statetimeout() {
    const int count = int(kybConfigList.size());
    if (count == 0 || currentKybIndex < 0 || currentKybIndex >= count) return;
    const int p = getRedandantKyb(count, currentKybIndex);
    currentKyb = kybConfigList.at(currentKybIndex);
    if (p < 0) return;
    KYBData partner = kybConfigList.at(p);

    if (partner.ports == 3) {
        qInfo("Current KYB [%s] :: Redundant Kyb [%s]", qPrintable(dotted(currentKyb.ip)),
              qPrintable(dotted(partner.ip)));
        // currentState is what the device last announced, as updateKybInfo() does not carry the
        // stored value over. A state sent in one tick therefore counts only once the device
        // reports it.
        if (partner.currentState == CONFIG_IN_PROGRESS) {
            qWarning("Secondary port connected to same KYB ip[%s]", qPrintable(dotted(partner.ip)));
            commands()->DisplayErrorMessage(partner);
        } else if (partner.currentState == PRIMARY_CONFIGURED) {
            if (partner == currentKyb) return;
            qInfo("Redundant Secondary Port connected to KYB ip[%s]", qPrintable(dotted(partner.ip)));
            QString id;
            if (!currentKyb.edidList.isEmpty()) {
                const QByteArray& first = currentKyb.edidList.front();
                // The id ends at the first zero byte, or at the end of the array if there is none;
                // strnlen() keeps the read inside it. With an empty edidList the id sent is empty.
                id = QString::fromUtf8(first.constData(), qsizetype(strnlen(first.constData(), size_t(first.size()))));
            }
            qInfo("Secondary EDID [%s] is updated to KYB [%s]", qPrintable(id), qPrintable(dotted(partner.ip)));
            commands()->UpdateEdid(partner, SECONDARY_EDID, id);
            if (partner.connectSecondaryPortMessageSent) commands()->updateKYBState(int(partner.ip), FULLY_CONFIGURED);
            // PRIMARY_CONFIGURED is what the branch above requires of a partner, and the current
            // device is the partner of the next index.
            commands()->updateKYBState(int(currentKyb.ip), currentKyb.ports == 3 ? FULLY_CONFIGURED : PRIMARY_CONFIGURED);
            {
                QMutexLocker lock(&configListMutex);
                ++currentKybIndex;
                // After the last device the walk goes back to the first and this tick ends here;
                // the test for all ports plugged is left to a later tick.
                if (currentKybIndex >= kybConfigList.size()) {
                    currentKybIndex = 0;
                    currentKyb = kybConfigList.value(0);
                    return;
                }
                currentKyb = kybConfigList.at(currentKybIndex);
                // The next device is asked for its plug at once, and the record is written back
                // under the same lock, before an announcement can replace it.
                controller_->getKybConfigurationHandler()->ConnectSecondaryPort(currentKyb);
                kybConfigList[currentKybIndex] = currentKyb;
            }
            commands()->updateKYBState(int(currentKyb.ip), currentKyb.ports == 3 ? PARTIAL_CONFIG : CONFIG_IN_PROGRESS);
        } else if (currentKyb.currentState == FULLY_CONFIGURED) {
            // This device is finished already: the walk moves on without sending anything.
            ++currentKybIndex;
            if (currentKybIndex >= kybConfigList.size()) {
                currentKybIndex = 0;
                currentKyb = kybConfigList.value(0);
                return;
            }
            currentKyb = kybConfigList.at(currentKybIndex);
        }
    } else {
        qInfo("Redundant port not configured %d", int(currentKyb.currentState));
        // The partner's port 2 is still free. The prompt is repeated on each tick while the
        // current device reports that it is in progress and has no second cable itself.
        if (currentKyb.currentState == CONFIG_IN_PROGRESS && currentKyb.ports != 3) {
            qInfo("To show connect secondary Message on IP :: %s", qPrintable(dotted(currentKyb.ip)));
            controller_->getKybConfigurationHandler()->ConnectSecondaryPort(currentKyb);
        }
    }

    // The phase ends on the cables alone: both ports plugged on all devices, whatever index the
    // walk has reached and whatever states are announced.
    bool allConnected = !kybConfigList.isEmpty();
    for (const KYBData& k : std::as_const(kybConfigList)) allConnected = allConnected && k.ports == 3;
    if (!allConnected) return;
    commands()->updateKYBState(int(currentKyb.ip), QELD_STATE(4));
    currentKybIndex = 0;
    activeState = persistentDisplayEnableCheck_;
    currentKyb = kybConfigList.value(0);
    view_->setAnimation(Animation::None);
    // The tick changes hands before the signal is emitted. The next state's entry handler is the
    // same method that now runs on the tick.
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::Edid2Statetimeout);
    lastEnableNoticeMode = 0;
    connect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::initPersistentDisplayEnableCheck,
            Qt::UniqueConnection);
    if (!wizardTimer.isActive()) wizardTimer.start();
    emit signalEDID2Configured();
}

// Takes the devices one after another: the index moves on only when the current one announces mode
// 3, so the next is not told to reboot while this one is still on its way. After the last device
// the pair tables are sent.
void WizardEngine::initPersistentDisplayEnableCheck() {
    if (currentKybIndex < kybConfigList.size()) currentKyb = kybConfigList.at(currentKybIndex);
    activeState = persistentDisplayEnableCheck_;
    if (!wizardTimer.isActive()) wizardTimer.start();
    if (currentKyb.displayMode != 3) {
        bool sent = false;
        storeBack([&sent](KYBData& k) {
            const bool before = k.persistentEnableMessageSent;
            commands()->SendPersistentEnableMessage(k);
            sent = !before && k.persistentEnableMessageSent;
        });
        // A new order makes earlier answers void. rebootingOn() and settle() have to wait for the
        // answers to this one, or an old state 7 would count as the new.
        if (auto told = told_.find(trimmedKey(currentKyb)); sent && told != told_.end()) {
            told->onTaken = false;
            told->stateSevenTaken = false;
        }
        const QString text = QStringLiteral("KYB") + "(" + dotted(currentKyb.ip) + ")" +
                             " will reboot \n to Enable Persistent Display Emulation";
        if (int(currentKyb.displayMode) != lastEnableNoticeMode) lastEnableNoticeMode = int(currentKyb.displayMode);
        // The same box, shown on every run so it stays up while the device reboots.
        view_->showNotice(text);
        return;
    }
    view_->hideNotice();
    qInfo("Persistent Mode Enabled on [%s]", qPrintable(dotted(currentKyb.ip)));
    commands()->updateKYBState(int(currentKyb.ip), FULLY_CONFIGURED);
    lastEnableNoticeMode = 0;
    ++currentKybIndex;
    if (currentKybIndex < kybConfigList.size()) {
        currentKyb = kybConfigList.at(currentKybIndex);
        // The next device is looked at on the next tick.
        return;
    }
    sendPairTables();
}

// Builds one table and sends it whole to each device. Each entry holds a device's own key and its
// partner's: with A, B and C the entries are A with C, B with A, and C with B. The run then waits
// on the tick for the answers.
void WizardEngine::sendPairTables() {
    pairedInfoList.clear();
    pairNameList.clear();
    const int count = int(kybConfigList.size());
    for (int i = 0; i < count; ++i) {
        const int p = getRedandantKyb(count, i);
        if (p < 0) continue;
        // Zeroed, so a key shorter than kKybKeyLength leaves zero bytes behind it in the field.
        PairedInfoStruct s{};
        // One byte per character, cut to kKybKeyLength, which bounds the copy into the entry
        // below.
        const QByteArray partnerKey = kybConfigList.at(p).key.toLatin1().left(kKybKeyLength);
        const QByteArray ownKey = kybConfigList.at(i).key.toLatin1().left(kKybKeyLength);
        std::memcpy(s.PairedKYBKey, partnerKey.constData(), size_t(partnerKey.size()));
        std::memcpy(s.SelfKybKey, ownKey.constData(), size_t(ownKey.size()));
        pairedInfoList.append(s);
    }
    // Ids already waiting, such as releases of an earlier run, are noted first. What is new in the
    // queue after the loop belongs to this step.
    QSet<int32_t> queuedBefore;
    for (const SocketMessageFormatCommand& c : controller_->getHandler()->queuedCommands()) queuedBefore << c.seqId;
    QStringList devices;
    for (const KYBData& k : std::as_const(kybConfigList)) {
        commands()->UpdateKybPairTableMessage(int(k.ip), pairedInfoList);
        commands()->updateKYBState(int(k.ip), CONFIG_END);
        commands()->updateKYBState(int(k.ip), FULLY_CONFIGURED);
        devices << QStringLiteral("KYB(") + dotted(k.ip) + ")";
    }
    // The new ids cover what the loop queued, state changes as well as tables, and
    // waitForPairTables() waits for all of them. pairTableTakenAt_ is emptied here and filled by
    // commandTaken().
    pairTableIds_.clear();
    pairTableTakenAt_.clear();
    for (const SocketMessageFormatCommand& c : controller_->getHandler()->queuedCommands())
        if (!queuedBefore.contains(c.seqId)) pairTableIds_ << c.seqId;
    // Nothing is complete until every device has its table: the summary and
    // the saved picture wait for the answers. A device that never answers
    // ends the run through the link's give-up, with nothing saved.
    qInfo("Sending the pair tables to %s", qPrintable(devices.join(QStringLiteral(", "))));
    view_->showNotice(QStringLiteral("Sending the pair tables to ") + devices.join(QStringLiteral(", ")));
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::initPersistentDisplayEnableCheck);
    connect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::waitForPairTables, Qt::UniqueConnection);
    if (!wizardTimer.isActive()) wizardTimer.start();
}

// A command counts as outstanding as long as it is in the handler's queue. An address is listed
// once, however many of its commands are waiting.
QList<int> WizardEngine::pairTablesOutstanding() const {
    QList<int> ips;
    for (const SocketMessageFormatCommand& c : controller_->getHandler()->queuedCommands())
        if (pairTableIds_.contains(c.seqId) && !ips.contains(c.ip))
            ips << c.ip;
    return ips;
}

void WizardEngine::waitForPairTables() {
    if (!pairTablesOutstanding().isEmpty()) return;
    // Taken off the tick before completing, so that completeConfiguration() runs once.
    disconnect(&wizardTimer, &WizardTimer::timeout, this, &WizardEngine::waitForPairTables);
    view_->hideNotice();
    completeConfiguration();
}

QString WizardEngine::takenLabel(const KYBData& k) const {
    // "KYB-A\n10.0.0.5": the letter, then the address it was listed at.
    const QString letter = k.shortLabel.section(QLatin1Char('\n'), 0, 0);
    const QString listed = k.shortLabel.section(QLatin1Char('\n'), 1);
    const QString took = dotted(pairTableTakenAt_.value(k.ip, k.ip));
    if (listed == took) return k.shortLabel;
    return letter + QLatin1Char('\n') + listed + QStringLiteral("\ntaken at ") + took;
}

// Ends the run once the commands of the pair table step have left the queue: checks at which
// address each device took its table, draws and saves the summary, settles told_ and signals
// Completed. A device that fails the address check is listed in notAtOwnAddress_ and logged, and
// the summary is still shown.
void WizardEngine::completeConfiguration() {
    setWaitNotice({});
    // Each device named by the address that took its commands; complete
    // only where that is the device's own: the address its commands went
    // to and stated in its answer, where it alone announces its key.
    notAtOwnAddress_.clear();
    // A copy, since the labels are rewritten for the drawing only and kybConfigList keeps the
    // listed ones.
    QList<KYBData> drawn = kybConfigList;
    for (KYBData& k : drawn) {
        const uint32_t took = pairTableTakenAt_.value(k.ip, k.ip);
        const QString name = k.shortLabel.section(QLatin1Char('\n'), 0, 0) + QLatin1Char(' ') +
                             k.shortLabel.section(QLatin1Char('\n'), 1);
        if (took != k.ip)
            notAtOwnAddress_ << name + QStringLiteral(": its pair table was taken by ") + dotted(took) +
                                    QStringLiteral(", not ") + dotted(k.ip);
        else if (const uint32_t also = heardElsewhere_.value(trimmedKey(k)); also != 0)
            notAtOwnAddress_ << name + QStringLiteral(": its commands went to ") + dotted(k.ip) +
                                    QStringLiteral(", and its key is announced from ") + dotted(also) +
                                    QStringLiteral(" too");
        else if (k.shortLabel.section(QLatin1Char('\n'), 1) != dotted(k.ip))
            qInfo("%s: its commands were taken at %s", qPrintable(name), qPrintable(dotted(k.ip)));
        // Last in the loop, because the tests above split the label as it was listed.
        k.shortLabel = takenLabel(k);
    }
    if (!notAtOwnAddress_.isEmpty())
        qWarning("Configuration not complete: %s", qPrintable(notAtOwnAddress_.join(QStringLiteral("; "))));
    pairNameList.clear();
    for (int i = 0; i < drawn.size(); ++i) {
        const int p = getRedandantKyb(int(drawn.size()), i);
        if (p < 0) continue;
        QString own = drawn.at(i).shortLabel;
        QString other = drawn.at(p).shortLabel;
        own.replace(QLatin1Char('\n'), QLatin1Char(' '));
        other.replace(QLatin1Char('\n'), QLatin1Char(' '));
        pairNameList.append(own + "#" + other);
    }
    view_->setAnimation(Animation::None);
    view_->showPage(Page::Summary);
    view_->setStepper(Stepper::Completed);
    view_->drawSummary(drawn);
    view_->showTopologyData();
    view_->saveTopologyImage();
    wizardTimer.stop();
    qInfo("Configuration END moving to ideal state");
    // The enable check let each of these devices pass only in mode 3, so they are owed nothing
    // more. Entries of devices outside the run stay.
    for (const KYBData& k : std::as_const(kybConfigList)) told_.remove(trimmedKey(k));
    emit configurationCompleted();
    // The pairs are made: from now on their silence is an alert.
    emit signalSetKYBListUnderConfig({});
    // Set here because Completed has no entry handler to do it. From now on inRun() is false
    // although kybConfigList is still filled.
    activeState = completed_;
}

// ---- Announcements and interruptions ------------------------------------

void WizardEngine::updateKybInfo(KYBData record) {
    // An announcement passes through in order: the discovery list takes it, the address it came
    // from is judged, told_ is brought up to date, and last the run's own record is replaced if
    // the address is the one the run uses.
    const qsizetype seen = kybDiscoveryList.indexOf(record);
    if (seen < 0) {
        kybDiscoveryList.append(record);
        emit signalHideNoKYBLAbel();
    } else {
        // An announcement knows nothing of the marks and the display id that the wizard keeps on a
        // record, so these are carried over from the stored one before it is replaced.
        KYBData r = record;
        const KYBData& stored = kybDiscoveryList.at(seen);
        r.configenabled = stored.configenabled;
        r.persistentDisableMessageSent = stored.persistentDisableMessageSent;
        r.disconnectSecondaryPortMessageSent = stored.disconnectSecondaryPortMessageSent;
        r.connectPrimaryPortMessageSent = stored.connectPrimaryPortMessageSent;
        r.displayId1 = stored.displayId1;
        kybDiscoveryList[seen] = r;
    }
    // Heard only at the address it is commanded at: any host may announce
    // its key from another, which must neither hide its silence nor lead
    // its commands there while it still announces (followIfMoved).
    if (const uint32_t commanded = commandedAt(record); record.ip == commanded) {
        waitWatch_.heard(trimmedKey(record), hearingClock_);
    } else {
        // A device followed to another address is announced where it was
        // too: its commands may have gone to a host answering in its name.
        if (auto followed = heardElsewhere_.find(trimmedKey(record));
            followed != heardElsewhere_.end() && *followed == 0 && inRun(trimmedKey(record))) {
            // Zero means followed and not yet heard elsewhere. Storing the address makes later
            // records skip this branch, so the warning comes once, and completeConfiguration()
            // reports the device.
            qWarning("KYB [%s] followed to [%s] is announced from [%s] too", qPrintable(trimmedKey(record)),
                     qPrintable(dotted(commanded)), qPrintable(dotted(record.ip)));
            *followed = record.ip;
        }
        // Comes after the discovery list was updated, because followIfMoved() looks there for a
        // record at the new address.
        followIfMoved(int(commanded));
    }
    // Ahead of the returns below, so that devices outside the run, still owed persistent display
    // from an earlier one, are noticed too.
    noteHeard(record);
    const qsizetype at = kybConfigList.indexOf(record);
    if (at < 0) return;
    const KYBData& stored = kybConfigList.at(at);
    // A run keeps to the address each device had at its start: another
    // device announcing the same key does not take its place.
    if (activeState != ideal_ && record.ip != stored.ip) return;
    // Compared before the stored record is replaced. Only ports and display mode count as a
    // change; a new currentState alone neither clears portOnePassed_ nor raises a hot plug.
    const bool changed = record.ports != stored.ports || record.displayMode != stored.displayMode;
    record.configenabled = stored.configenabled;
    record.persistentDisableMessageSent = stored.persistentDisableMessageSent;
    record.persistentEnableMessageSent = stored.persistentEnableMessageSent;
    record.disconnectSecondaryPortMessageSent = stored.disconnectSecondaryPortMessageSent;
    record.connectPrimaryPortMessageSent = stored.connectPrimaryPortMessageSent;
    record.connectSecondaryPortMessageSent = stored.connectSecondaryPortMessageSent;
    record.displayId1 = stored.displayId1;
    record.label = stored.label;
    record.shortLabel = stored.shortLabel;
    qInfo("Taking lock");
    {
        QMutexLocker lock(&configListMutex);
        // currentKyb is a separate copy and is not touched; the ticks pick the new record up from
        // the list.
        kybConfigList[at] = record;
    }
    if (changed && at == portOnePassed_) {
        // The device has really changed, so the port 2 check may send it back to port 1 again, and
        // a later disagreement is logged anew.
        portOnePassed_ = -1;
        portsDisagreementTold_ = false;
    }
    if (changed) checkForPortStatus(record);
}

// Decides whether a change breaks the run. During the primary checks nothing is raised, as the
// operator is expected to move cables then; from the failover phase on, losing port 1 is always a
// hot plug.
void WizardEngine::checkForPortStatus(KYBData& record) {
    const QString address = dotted(record.ip);
    if (activeState == edid1Config_) {
        if (record.currentState == NOT_CONFIGURED && (record.ports != 1 || record.displayMode == 3)) {
            qInfo("Hot plug 1 :: %s", qPrintable(address));
            emit notifyPortHotPlugged(record);
        }
    } else if (activeState == edid2Config_ || activeState == persistentDisplayEnableCheck_) {
        if (!(record.ports & 1)) {
            qInfo("Hot plug 2 :: %s", qPrintable(address));
            emit notifyPortHotPlugged(record);
            return;
        }
        qInfo("Hot plug for IP :: %s current State :: %d", qPrintable(address), int(record.currentState));
        // Port 1 is known to be there, so ports other than 3 means that port 2 is free. That is
        // normal while a cable is still awaited, and a hot plug once the device's state lies in
        // this range.
        if (record.currentState >= 3 && record.currentState <= 7 && record.ports != 3) {
            qInfo("Hot plug 3 :: %s", qPrintable(address));
            emit notifyPortHotPlugged(record);
        }
    }
}

void WizardEngine::ShowHotPlugPopup(KYBData record) {
    view_->hideNotice();
    // After the first hot plug has started the run over, a further one finds Ideal here and shows
    // no second box.
    if (activeState == ideal_) {
        qInfo("Hotplugged received in ideal state");
        return;
    }
    const QString text = QStringLiteral("KYB ") + dotted(record.ip) + " Port Hot plugged.\nPlease restart the configuration. ";
    // Ahead of the box, so the run has been told to stop even if the box waits for the operator.
    emit startOver();
    view_->showMessageBox(QStringLiteral("KYB HDMI Port HOT Plugged"), text);
}

// Called when the link gives up on a device. forgetUnsentOrders() runs first as it can erase
// entries of told_, and the search by address must see what remains.
void WizardEngine::KYBNotResponding(int ip) {
    // The link dropped the device's commands: an order among them unsent.
    forgetUnsentOrders();
    // The link dropped its give-back: still owed, given again once heard.
    if (auto told = toldAt(ip); told != told_.end() && told->out && !told->onTaken && told->lastMode != 3) {
        qWarning("KYB [%s] has not taken Persistent Display Emulation back: it is given again once it is heard",
                 qPrintable(dotted(uint32_t(ip))));
        view_->showNotice(named(uint32_t(ip)) + QStringLiteral(" has not taken Persistent Display Emulation back: "
                                                               "it is given again once it answers"));
    }
    // The link has dropped only this device's commands and goes on with the
    // others': a device outside the run in progress (one of an earlier run,
    // one reset on the discovery page) ends nothing.
    const bool inRun = activeState != ideal_ && std::any_of(kybConfigList.begin(), kybConfigList.end(),
                                                            [ip](const KYBData& k) { return int(k.ip) == ip; });
    // Completed counts as in the configuration here, unlike in inRun(): the list is still filled,
    // so a device that gives up after the summary also starts the wizard over.
    if (!inRun) {
        qWarning("KYB [%s] not responding, not in this configuration: it goes on", qPrintable(dotted(uint32_t(ip))));
        return;
    }
    view_->hideNotice();
    const QString text =
        QStringLiteral("KYB ") + dotted(uint32_t(ip)) + " Not Responding for P2P Message.\nPlease restart the configuration. ";
    emit startOver();
    view_->showMessageBox(QStringLiteral("KYB Not Responding"), text);
}

// Like KYBNotResponding(), but the device did answer. First what it is owed is settled, for any
// device; then the run is started over, only if the device belongs to it and the wizard is not
// closing.
void WizardEngine::KYBRefused(int ip, int functionId, const QByteArray& payload) {
    // The link dropped the device's commands: an order among them unsent.
    forgetUnsentOrders();
    // It refused the order to leave persistent display: it keeps it, owes
    // nothing unless heard out of it (one may refuse and apply it). A
    // refused release (port operation 6) says nothing of it.
    if (auto told = toldAt(ip); told != told_.end() && functionId == wizard::ManageHDMIPort &&
                                int32Of(payload) == PERSISTENT_DISPLAY_OFF && !told->out) {
        qInfo("KYB [%s] refused to leave Persistent Display Emulation: it keeps it", qPrintable(dotted(uint32_t(ip))));
        told->refused = true;
    }
    // The link dropped the device's commands, what it owes among them: still
    // owed, given again once heard.
    if (auto told = toldAt(ip); told != told_.end() && told->out) {
        qWarning(
            "KYB [%s] refused a command before taking Persistent Display Emulation back: it is given again "
            "once it is heard",
            qPrintable(dotted(uint32_t(ip))));
    }
    const bool inRun =
        !closing_ && activeState != ideal_ &&
        std::any_of(kybConfigList.begin(), kybConfigList.end(), [ip](const KYBData& k) { return int(k.ip) == ip; });
    if (!inRun) {
        qWarning("KYB [%s] refused a command, not in this configuration: it goes on", qPrintable(dotted(uint32_t(ip))));
        return;
    }
    QString what = QStringLiteral("a command");
    if (functionId == wizard::ManagePairedInfo) what = QStringLiteral("the pair table");
    else if (functionId == wizard::UpdateConfigToolState) what = QStringLiteral("a configuration state");
    else if (functionId == wizard::ManageHDMIPort) what = QStringLiteral("a port operation");
    else if (functionId == wizard::ManagePrimaryEdid || functionId == wizard::ManageSecondaryEdid)
        what = QStringLiteral("a display id");
    view_->hideNotice();
    const QString text = QStringLiteral("KYB ") + dotted(uint32_t(ip)) + " refused " + what +
                         ".\nPlease restart the configuration. ";
    emit startOver();
    view_->showMessageBox(QStringLiteral("KYB Refused"), text);
}

// ---- Waiting without progress --------------------------------------------

QString WizardEngine::stepPosition() const {
    // A text that changes whenever the run gets further, which is how watchProgress() tells
    // waiting from progress. "EDID2Config/1" is the second device of the failover walk;
    // "PersistentDisplayEnableCheck/2/1" is two devices done and one with its table outstanding.
    QString position = activeStateName() + QLatin1Char('/') + QString::number(currentKybIndex);
    // The pair tables: each device's answer is progress.
    if (activeState == persistentDisplayEnableCheck_ && currentKybIndex >= kybConfigList.size())
        position += QLatin1Char('/') + QString::number(pairTablesOutstanding().size());
    return position;
}

void WizardEngine::watchProgress() {
    // awaited() is passed as a function, so the list of waits is built only if the watch asks for
    // it.
    setWaitNotice(waitWatch_.notice(stepPosition(), wizardTimer.elapsed(), [this] { return awaited(); }));
}

void WizardEngine::setWaitNotice(const QString& text) {
    // Called on each tick; without this test the same notice would be logged and drawn every time.
    if (text == waitNotice_) return;
    waitNotice_ = text;
    if (!text.isEmpty()) qInfo("%s", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1String(" | "))));
    view_->setWaitNotice(text);
}

// Tells for which device, and for what, the active state is waiting. It repeats the conditions of
// the tick handlers without sending anything, so a change to one of those conditions has to be
// made here as well.
QList<Wait> WizardEngine::awaited() const {
    const int count = int(kybConfigList.size());
    if (count == 0) return {};
    const auto name = [](const KYBData& k) { return QStringLiteral("KYB(") + dotted(k.ip) + ")"; };
    // Past the primary checks every device holds a state this wizard set;
    // state 0 there is another wizard's start or reset.
    const bool paired = activeState == edid2Config_ || activeState == persistentDisplayEnableCheck_;
    QList<Wait> waits;
    const auto add = [&](const KYBData& k, Awaiting what, const QString& other = {}) {
        // A reboot is silent by nature; any other wait on a silent device
        // is a wait for its answer.
        if (waitWatch_.silent(trimmedKey(k), hearingClock_) && what != Awaiting::RebootOff &&
            what != Awaiting::RebootOn)
            what = Awaiting::Silence;
        else if (paired && k.currentState == NOT_CONFIGURED)
            what = Awaiting::OtherWizard;
        waits << Wait{name(k), what, other, int(k.currentState)};
    };
    // False once the enable check has run past the last device, which is when the pair tables are
    // awaited instead.
    const bool onDevice = currentKybIndex >= 0 && currentKybIndex < count;
    const KYBData current = onDevice ? kybConfigList.at(currentKybIndex) : KYBData{};
    if (activeState == persistentDisplayCheck_) {
        // A device that heldForReboot() may be holding is on its way back into mode 3; one that
        // announces mode 3 is on its way out. The two waits are told apart here.
        const auto told = told_.constFind(trimmedKey(current));
        if (told != told_.constEnd() && rebootingOn(*told) && current.displayMode != 3)
            add(current, Awaiting::RebootOn);
        else if (current.displayMode == 3)
            add(current, Awaiting::RebootOff);
    } else if (activeState == hdmi1Check_) {
        if (!(current.ports & 1)) add(current, Awaiting::PortOnePlug);
    } else if (activeState == hdmi2Check_) {
        // Port 2 free: the walk waits for the operator's confirmation only.
        if (current.ports == 3) add(current, Awaiting::PortTwoUnplug);
    } else if (activeState == edid2Config_ && onDevice) {
        // The partner backs up the current device's display with its port 2.
        const int p = getRedandantKyb(count, currentKybIndex);
        const KYBData partner = p >= 0 ? kybConfigList.at(p) : current;
        if (partner.ports == 3 && partner.currentState == CONFIG_IN_PROGRESS)
            add(partner, Awaiting::CabledToItself, name(current));
        else if (partner.ports != 3)
            add(partner, Awaiting::PortTwoPlug, name(current));
        else if (partner.currentState != PRIMARY_CONFIGURED && current.currentState != FULLY_CONFIGURED)
            add(partner, Awaiting::StateAnswer);
        // The partner is ready: the final check waits for the other plugs.
        const bool partnerReady = waits.isEmpty();
        for (int i = 0; partnerReady && i < count; ++i) {
            const KYBData& k = kybConfigList.at(i);
            // Port 2 of device i carries the display of device i + 1, the reverse of
            // getRedandantKyb(): with three devices, device 2 is to be cabled to device 0.
            if (k.ports != 3) add(k, Awaiting::PortTwoPlug, name(kybConfigList.at((i + 1) % count)));
        }
    } else if (activeState == persistentDisplayEnableCheck_) {
        if (onDevice) {
            if (current.displayMode != 3) add(current, Awaiting::RebootOn);
        } else {
            for (int ip : pairTablesOutstanding())
                for (const KYBData& k : kybConfigList)
                    if (int(k.ip) == ip) add(k, Awaiting::PairTable);
        }
    }
    return waits;
}

// ---- Page actions -------------------------------------------------------

void WizardEngine::refreshKybDiscoveryList() {
    // Both lists start empty, and devices come back into the discovery list as they announce
    // themselves again.
    kybDiscoveryList.clear();
    {
        QMutexLocker lock(&configListMutex);
        kybConfigList.clear();
    }
    currentKybIndex = 0;
    view_->showPage(Page::Discover);
    controller_->getKybdiscoverymodel()->init();
}

// Two to four ticked devices enable Next, the same counts for which getRedandantKyb() finds a
// partner. A single one can be reset but not paired.
void WizardEngine::updateKYBDiscovery(const QList<KYBData>& ticked) {
    const auto n = ticked.size();
    if (n == 0) {
        view_->setNoKybLabelVisible(false);
        view_->setDiscoveryNextEnabled(false);
    } else if (n == 1) {
        view_->setResetEnabled(true);
        view_->setDiscoveryNextEnabled(false);
    } else if (n <= 4) {
        view_->setDiscoveryNextEnabled(true);
    }
}

void WizardEngine::selectDevices(const QList<KYBData>& selected) {
    // The closing run's list is what the close gives back to.
    if (refusedWhileClosing("A device choice")) return;
    {
        QMutexLocker lock(&configListMutex);
        kybConfigList.clear();
        // The records and their order come from the discovery list, so each is the latest one
        // heard and the order of ticking plays no part.
        for (const KYBData& k : std::as_const(kybDiscoveryList))
            if (selected.contains(k)) kybConfigList.append(k);
    }
    updateKYBDiscovery(selected);
}

void WizardEngine::on_resetKYBButton_clicked() {
    if (refusedWhileClosing("Reset")) return;
    // Has to come before the refresh below, which empties kybConfigList.
    for (const KYBData& k : std::as_const(kybConfigList)) {
        controller_->getHandler()->sendMessageToUpdateState(int(k.ip), RESET_KYB);
        qInfo("Send reset KYB message for IP [%s]", qPrintable(dotted(k.ip)));
    }
    refreshKybDiscoveryList();
    view_->setNoKybLabelVisible(true);
    emit signalRefreshSystrayList();
}

// Sets a run up from the ticked devices: the table stops following announcements, hot plugs start
// to count, and the marks left by an earlier walk are cleared.
void WizardEngine::on_pushButton_Next_clicked() {
    disconnect(listener_, &multicast::MulticastMessageController::notifyKYBInfoChanged,
               controller_->getKybdiscoverymodel(), &KYBDiscoveryModel::updateKybInfo);
    connect(this, &WizardEngine::notifyPortHotPlugged, this, &WizardEngine::ShowHotPlugPopup, Qt::UniqueConnection);
    view_->showPage(Page::PrimaryConfigure);
    view_->setPrimaryNextEnabled(false);
    view_->setConfirmRowVisible(false);
    qInfo("KYB Discovery Next Button Pressed");
    currentKybIndex = 0;
    // No index is -1, so no device counts as having passed port 1 yet.
    portOnePassed_ = -1;
    portsDisagreementTold_ = false;
    heardElsewhere_.clear();
    kybConfigList = controller_->getKybdiscoverymodel()->getKYBList();
    for (const KYBData& k : std::as_const(kybConfigList)) commands()->updateKYBState(int(k.ip), CONFIG_START);
    currentKyb = kybConfigList.value(0);
    emit notifyUpdateUI(kybConfigList, 0);
    // The primary page's drawing: its animation and the primary checks' pace.
    view_->setAnimation(Animation::Primary);
    // The later start() calls act only on an idle timer, so the pace set here holds through the
    // primary checks.
    if (!wizardTimer.isActive()) wizardTimer.start(intervals_.primary);
    emit signalRefreshSystrayList();
    emit signalSetKYBListUnderConfig(kybConfigList);
}

// Ticking the box freezes the primary checks and opens Next. Unticking it closes Next and, if the
// timer was stopped, walks the devices again from the first, since cables may have been moved
// while nothing was checked.
void WizardEngine::on_checkBoxConfirmPrimaryConnections_stateChanged(int state) {
    if (refusedWhileClosing("The confirmation box")) return;
    confirmChecked_ = state == Qt::Checked;
    if (confirmChecked_) {
        wizardTimer.stop();
        setWaitNotice({});
        view_->setPrimaryNextEnabled(true);
        return;
    }
    if (!wizardTimer.isActive()) {
        wizardTimer.start();
        currentKybIndex = 0;
        currentKyb = kybConfigList.value(0);
        // Has a transition from ConfigureHDMI2Check alone, the state in which the confirmation row
        // is offered.
        emit checkPersistentDisplay();
    }
    view_->setPrimaryNextEnabled(false);
}

// Gives each device its primary state and its own display id before the machine leaves the primary
// checks. The failover walk accepts a partner only once it reports PRIMARY_CONFIGURED.
void WizardEngine::on_pushButtonNextOnPrimaryConfig_clicked() {
    view_->showPage(Page::FailOverConfigure);
    for (int i = 0; i < kybConfigList.size(); ++i) {
        KYBData& k = kybConfigList[i];
        commands()->updateKYBState(int(k.ip), PRIMARY_CONFIGURED);
        commands()->UpdateEdid(k, PRIMARY_EDID, k.getDisplayId1());
    }
    view_->setStepper(Stepper::FailoverReached);
    view_->animateSec();
    view_->setAnimation(Animation::Secondary);
    // The ticked box had stopped the timer. Starting it here sets the failover pace, and
    // initEDID2ConfigStateState() then finds it running.
    if (!wizardTimer.isActive()) wizardTimer.start(intervals_.failover);
}

// Guard at the head of the page actions that would change the run while it is being closed; true
// means that the caller has to return. clickStartOver() does without it, being the way to cancel a
// close.
bool WizardEngine::refusedWhileClosing(const char* action) const {
    if (!closing_) return false;
    qInfo("%s not taken: the wizard is closing (Start Over cancels the close)", action);
    return true;
}

void WizardEngine::clickStartOver() {
    if (closing_) {
        // Back to a wizard that runs: its give-up and refusal handlers
        // again, and the Ideal state gives back what the run owes.
        qInfo("Start Over: the close is cancelled");
        // Cleared before startOver is emitted: entering Ideal unticks the confirmation box through
        // a handler that refuses to act while closing_ is set.
        closing_ = false;
        connectController();
        view_->setClosing(false);
        emit closeCancelled();
    }
    emit startOver();
}

void WizardEngine::closeConfiguration() {
    qInfo("Close Button Pressed");
    // Only a run in progress has commands of its own queued; after Start
    // Over or Completed the queue holds releases and give-backs, which the
    // close flush must still deliver.
    const bool runQueued = activeState && activeState != ideal_ && activeState != completed_;
    // The run stops here: no check sends anything more, and no give-up or
    // hot plug starts it over (which would drop the close flush's queue).
    closing_ = true;
    view_->setClosing(true);
    wizardTimer.stop();
    disconnect(this, &WizardEngine::notifyPortHotPlugged, this, &WizardEngine::ShowHotPlugPopup);
    // What devices take is still heard: a give-back is owed until taken. A
    // refusal still settles what is owed (KYBRefused starts nothing over
    // while closing).
    disconnect(controller_, &WizardController::notifyKYBNotResponding, this, &WizardEngine::KYBNotResponding);
    // The run's own commands go unsent: an order to leave persistent
    // display not yet taken must not reach a device as the wizard ends.
    // Other devices' commands (an earlier run's releases and give-backs)
    // stay. What is owed is given again below.
    QList<uint32_t> dropped;
    // The discovery page and Completed skip this, so releases and give-backs queued for these same
    // devices stay in line.
    if (runQueued) {
        for (const KYBData& k : std::as_const(kybConfigList)) dropped << k.ip;
        controller_->getHandler()->dropCommandsOf(dropped);
        forgetUnsentOrders();
    }
    for (const KYBData& k : std::as_const(kybConfigList))
        controller_->getHandler()->sendMessageToManageKYBHDMIPort(int(k.ip), PORT_OPERATION_COMPLETE);
    controller_->getHandler()->clearIPCQueue();
    // closing_ is already set, so inRun() is false and settle() also gives back to this run's
    // devices instead of leaving them to the end of the run.
    restorePersistentDisplay();
    for (const KYBData& k : std::as_const(kybConfigList)) commands()->updateKYBState(int(k.ip), CONFIG_END);
    emit signalSetKYBListUnderConfig({});
}

// True from Next until completion for the devices of the run, and false on the discovery page,
// after the summary and during a close. The key has to be passed trimmed.
bool WizardEngine::inRun(const QString& key) const {
    if (closing_ || !activeState || activeState == ideal_ || activeState == completed_) return false;
    return std::any_of(kybConfigList.begin(), kybConfigList.end(),
                       [&](const KYBData& c) { return trimmedKey(c) == key; });
}

// Address, function and value must all match. A payload that is not four bytes long is compared as
// -1.
bool WizardEngine::queuedFor(uint32_t ip, int32_t functionId, int32_t value) const {
    const QList<SocketMessageFormatCommand> queued = controller_->getHandler()->queuedCommands();
    return std::any_of(queued.cbegin(), queued.cend(), [&](const SocketMessageFormatCommand& c) {
        return uint32_t(c.ip) == ip && c.functionId == functionId && int32Of(c.payload) == value;
    });
}

// The device was heard out of persistent display and its way back has begun: the order was taken,
// or is still queued. An order to leave that has not yet taken effect does not count, as out is
// false then.
bool WizardEngine::rebootingOn(const Told& told) const {
    return told.out && (told.onTaken || queuedFor(told.ip, wizard::ManageHDMIPort, PERSISTENT_DISPLAY_ON));
}

// Has to be called whenever commands are dropped from the queue. An entry is kept if the device
// was heard out of persistent display, if the order may have been sent, or if it is still queued;
// otherwise the device never heard of it and must not be given anything back.
void WizardEngine::forgetUnsentOrders() {
    for (auto told = told_.begin(); told != told_.end();) {
        // Sent, or still to be sent.
        if (told->out || told->orderSent || queuedFor(told->ip, wizard::ManageHDMIPort, PERSISTENT_DISPLAY_OFF)) {
            ++told;
            continue;
        }
        qInfo("KYB [%s] was never sent the order to leave persistent display: it owes nothing",
              qPrintable(dotted(told->ip)));
        // erase() returns the next entry, which is why the loop header does not advance.
        told = told_.erase(told);
    }
}

// Looks at the first queued command for this address only: if that is the order to leave, nothing
// stands before it and it may be on its way already. False if the device has nothing queued.
bool WizardEngine::orderIsFirst(uint32_t ip) const {
    for (const SocketMessageFormatCommand& c : controller_->getHandler()->queuedCommands())
        if (uint32_t(c.ip) == ip)
            return c.functionId == wizard::ManageHDMIPort && int32Of(c.payload) == PERSISTENT_DISPLAY_OFF;
    return false;
}

// Takes the next step in giving one device persistent display back, and returns a notice if it
// sent the order, else an empty text. It is called again on each announcement, so the queue is
// checked before anything is sent. Example: heard in mode 1, the order goes out; the order is
// taken, so it waits; mode 3 is heard and state 7 taken, so the entry is erased.
QString WizardEngine::settle(const QString& key) {
    const auto told = told_.find(key);
    // Not heard out of it yet: rebooting out of it, or never took the order.
    if (told == told_.end() || !told->out) return {};
    // Both are needed: the mode shows that the reboot worked, state 7 that the device was told so.
    // Tested ahead of inRun(), so a finished entry also goes during a run.
    if (told->lastMode == 3 && told->stateSevenTaken) {
        qInfo("KYB [%s] is back in Persistent Display Emulation", qPrintable(dotted(told->ip)));
        told_.erase(told);
        return {};
    }
    // In a run, the run gives it back at its end (or switches it on).
    if (inRun(key)) return {};
    const bool sevenQueued = queuedFor(told->ip, wizard::UpdateConfigToolState, PERSISTENT_MODE_ENABLE);
    if (told->lastMode == 3) {
        // Back in it: only the state 7 it has not taken.
        if (!sevenQueued) {
            qInfo("KYB [%s] is back in Persistent Display Emulation: state 7 goes to it", qPrintable(dotted(told->ip)));
            commands()->updateKYBState(int(told->ip), PERSISTENT_MODE_ENABLE);
        }
        return {};
    }
    // Took port operation 4 and reboots, or it is on its way.
    if (told->onTaken || sevenQueued || queuedFor(told->ip, wizard::ManageHDMIPort, PERSISTENT_DISPLAY_ON)) return {};
    // A new record instead of the run's, so that sent marks left on the run's copy have no say
    // here.
    KYBData k;
    k.ip = told->ip;
    k.key = key;
    k.displayMode = told->lastMode;
    commands()->SendPersistentEnableMessage(k);
    // The answer to an earlier state 7 does not cover this order, and the wait for the reboot is
    // timed afresh.
    told->stateSevenTaken = false;
    told->heldSince.reset();
    return QStringLiteral("KYB") + "(" + dotted(k.ip) + ")" + " will reboot \n to Enable Persistent Display Emulation";
}

void WizardEngine::restorePersistentDisplay() {
    QStringList notices;
    // keys() returns a copy, which is needed because settle() can erase the entry being visited.
    for (const QString& key : told_.keys()) {
        const auto told = told_.constFind(key);
        if (!told->out && !told->refused)
            qInfo("KYB [%s] was told to leave persistent display: it gets it back once heard out of it",
                  qPrintable(dotted(told->ip)));
        if (const QString notice = settle(key); !notice.isEmpty()) notices << notice;
    }
    // Joined into one notice, so that it names each device that was just given the order.
    if (!notices.isEmpty()) view_->showNotice(notices.join(QLatin1Char('\n')));
}

// told_ is keyed by device key, while answers and give-ups come with an address, hence the search.
// Gives end() if no entry has the address.
QHash<QString, WizardEngine::Told>::iterator WizardEngine::toldAt(int ip) {
    return std::find_if(told_.begin(), told_.end(), [ip](const Told& t) { return t.ip == uint32_t(ip); });
}

// Brings the device's entry up to date from its announcement and lets settle() act on it at once.
void WizardEngine::noteHeard(const KYBData& record) {
    const QString key = trimmedKey(record);
    const auto told = told_.find(key);
    // Only the address the wizard told: any host can announce a key, and
    // the give-back goes where the record says.
    if (told == told_.end() || told->ip != record.ip) return;
    told->lastMode = record.displayMode;
    if (record.displayMode != 3) {
        // Out of it: it took the order (or an earlier give-back failed).
        if (!told->onTaken && !told->out)
            qInfo("KYB [%s] is out of persistent display: it is owed it back", qPrintable(dotted(record.ip)));
        told->out = true;
    } else if (told->out) {
        // Back in it, whether or not its answer to port operation 4 came.
        told->onTaken = false;
        told->heldSince.reset();
    }
    if (const QString notice = settle(key); !notice.isEmpty()) view_->showNotice(notice);
}

// The address at which the wizard talks to this key: the run's if the device is in it, else the
// one in told_. A key found in neither is taken at the address it announces, so an unknown device
// counts as heard where it is.
uint32_t WizardEngine::commandedAt(const KYBData& record) const {
    const QString key = trimmedKey(record);
    if (activeState != ideal_)
        for (const KYBData& k : kybConfigList)
            if (trimmedKey(k) == key) return k.ip;
    const auto told = told_.constFind(key);
    return told != told_.constEnd() ? told->ip : record.ip;
}

// Moves a device to the address its answers state, if the conditions below hold, and returns
// whether it did. Called after an answer and again on later announcements, because the silence at
// the old address takes time to show.
bool WizardEngine::followIfMoved(int commanded) {
    const auto to = answeredAs_.constFind(commanded);
    if (to == answeredAs_.constEnd()) return false;
    const int stated = *to;
    QString key;
    // The key is looked up in the run first and in told_ only if the run does not have the
    // address.
    for (const KYBData& k : kybConfigList)
        if (k.ip == uint32_t(commanded)) key = trimmedKey(k);
    for (auto t = told_.cbegin(); key.isEmpty() && t != told_.cend(); ++t)
        if (t->ip == uint32_t(commanded)) key = t.key();
    // Its latest record states the new address, and it has fallen silent at
    // the old one: a host announcing its key beside it is not followed.
    if (key.isEmpty() || !waitWatch_.silent(key, hearingClock_) ||
        !std::any_of(kybDiscoveryList.cbegin(), kybDiscoveryList.cend(),
                     [&](const KYBData& r) { return trimmedKey(r) == key && r.ip == uint32_t(stated); }))
        return false;
    answeredAs_.remove(commanded);
    qInfo("KYB [%s] answers and announces as [%s], silent at the first: followed there",
          qPrintable(dotted(uint32_t(commanded))), qPrintable(dotted(uint32_t(stated))));
    // The handler, the run's list, currentKyb and told_ all hold the address and are changed
    // together. One left behind would make toldAt(), noteHeard() or updateKybInfo() take the
    // device for another.
    controller_->getHandler()->follow(commanded, stated);
    // Zero marks the device as followed. updateKybInfo() replaces it with an address if the key is
    // then announced from somewhere else.
    heardElsewhere_.insert(key, 0);
    QMutexLocker lock(&configListMutex);
    for (KYBData& k : kybConfigList)
        if (k.ip == uint32_t(commanded)) k.ip = uint32_t(stated);
    if (currentKyb.ip == uint32_t(commanded)) currentKyb.ip = uint32_t(stated);
    for (Told& t : told_)
        if (t.ip == uint32_t(commanded)) t.ip = uint32_t(stated);
    return true;
}

// Called when a device has taken a command. It keeps the address stated in the answer, notes who
// took a pair table, and records in told_ how far the return to persistent display has come.
void WizardEngine::commandTaken(const SocketMessageFormatCommand& c, int answeredAs) {
    int ip = c.ip;
    // An answer echoing the command's id may still come from anyone who saw
    // the id: the address it states is kept, and the device is followed
    // there only once its own announcements come from there and no longer
    // from where it is commanded (now or at a later record).
    if (answeredAs != c.ip) {
        answeredAs_.insert(c.ip, answeredAs);
        // The entries in told_ have just been moved to the new address, so the search below must
        // use that one.
        if (followIfMoved(c.ip)) ip = answeredAs;
    } else {
        answeredAs_.remove(c.ip);
    }
    // The queue ids also cover state commands, hence the test for the function. Stored under the
    // device's present address, so completeConfiguration() can see whether the table was taken
    // somewhere else.
    if (c.functionId == wizard::ManagePairedInfo && pairTableIds_.contains(c.seqId))
        pairTableTakenAt_.insert(uint32_t(ip), uint32_t(answeredAs));
    const auto told = toldAt(ip);
    if (told == told_.end()) return;
    // A command ahead of the order to leave may have been the one just taken, which would put the
    // order first in line.
    if (!told->orderSent) told->orderSent = orderIsFirst(told->ip);
    const int32_t value = int32Of(c.payload);
    if (c.functionId == wizard::ManageHDMIPort && value == PERSISTENT_DISPLAY_ON) {
        qInfo("KYB [%s] took Persistent Display Emulation back: rebooting into it", qPrintable(dotted(told->ip)));
        told->onTaken = true;
    }
    if (c.functionId == wizard::UpdateConfigToolState && value == PERSISTENT_MODE_ENABLE) {
        told->stateSevenTaken = true;
        // Mode 3 may have been heard before this answer, in which case the entry is complete now.
        // settle() can erase it, so told must not be used afterwards.
        settle(told.key());
    }
}

// Whether the walk should wait for a device that is rebooting back into persistent display. The
// first call starts the clock; until kRebootPatience has passed the answer is true, and after that
// the device is taken as it announces itself.
bool WizardEngine::heldForReboot(const KYBData& k) {
    const auto told = told_.find(trimmedKey(k));
    if (told == told_.end() || !rebootingOn(*told) || k.displayMode == 3) return false;
    const auto now = wizardTimer.elapsed();
    if (!told->heldSince) told->heldSince = now;
    if (now - *told->heldSince < kRebootPatience) return true;
    if (told->onTaken)
        qWarning("KYB [%s] never came back with persistent display on: taken as it announces",
                 qPrintable(dotted(k.ip)));
    // Without the mark the device no longer counts as rebooting, so it can pass the check, and
    // after the run settle() can give it the order again.
    told->onTaken = false;
    return false;
}

// One entry for each device still owed something. In mode 3 after having been out, only state 7 is
// left; out without having taken the order, it is being given back; what remains is a reboot, out
// of persistent display or back into it.
QList<WizardEngine::DeviceDebt> WizardEngine::persistentDisplayDebts() const {
    QList<DeviceDebt> debts;
    for (const Told& t : told_) {
        if (t.refused && !t.out) continue;
        DisplayDebt debt = DisplayDebt::Rebooting;
        if (t.out && t.lastMode == 3)
            debt = DisplayDebt::StateSeven;
        else if (t.out && !t.onTaken)
            debt = DisplayDebt::GivingBack;
        debts << DeviceDebt{named(t.ip), debt};
    }
    return debts;
}

QStringList WizardEngine::owedPersistentDisplay() const {
    QStringList owed;
    for (const DeviceDebt& d : persistentDisplayDebts()) owed << d.device;
    return owed;
}

QStringList WizardEngine::tickedWithPairing() const {
    QStringList paired;
    // The table's rows keep what they first showed; the latest record says
    // whether a pairing is held now.
    for (const KYBData& ticked : controller_->getKybdiscoverymodel()->getKYBList()) {
        const qsizetype at = kybDiscoveryList.indexOf(ticked);
        // Falls back to the table's row if the discovery list has no record of the device.
        const KYBData& k = at >= 0 ? kybDiscoveryList.at(at) : ticked;
        if (k.currentState == FULLY_CONFIGURED) paired << QStringLiteral("KYB(") + dotted(k.ip) + ")";
    }
    return paired;
}

// Checks the ticked devices before a run begins. Either refusal returns before any command is
// sent, leaving the discovery page and its ticks as they are.
void WizardEngine::clickDiscoveryNext() {
    if (refusedWhileClosing("Next")) return;
    // A key announced from two addresses is two devices the run cannot
    // tell apart: its commands would go to whichever announced last.
    KYBDiscoveryModel* model = controller_->getKybdiscoverymodel();
    QStringList shared;
    for (const KYBData& k : model->getKYBList()) {
        const QString warning = model->sharedKeyWarning(k.key);
        if (!warning.isEmpty()) shared << warning;
    }
    if (!shared.isEmpty()) {
        qWarning("Next refused: %s", qPrintable(shared.join(QStringLiteral("; "))));
        view_->showMessageBox(QStringLiteral("KYB Key Shared"),
                              shared.join(QLatin1Char('\n')) +
                                  QStringLiteral(".\nGive each KYB a machine id of its own, or untick it."));
        return;
    }
    // Every device refuses a pair table that holds a key of another form:
    // the device whose key it is is named before anything is sent.
    QStringList oddKeys;
    for (const KYBData& k : model->getKYBList()) {
        const QByteArray key = k.key.toLatin1();
        char field[kKybKeyLength + 1] = {};
        // Only a key of exactly kKybKeyLength bytes is copied; the extra byte of the field keeps
        // it zero-terminated.
        if (key.size() == kKybKeyLength) std::memcpy(field, key.constData(), kKybKeyLength);
        if (!isKybKey(field)) oddKeys << QStringLiteral("KYB ") + dotted(k.ip);
    }
    if (!oddKeys.isEmpty()) {
        qWarning("Next refused: %s announce a key of another form", qPrintable(oddKeys.join(QStringLiteral(", "))));
        view_->showMessageBox(QStringLiteral("KYB Key Invalid"),
                              oddKeys.join(QStringLiteral(", ")) +
                                  QStringLiteral(": the key is not 32 hexadecimal digits, and every KYB would "
                                                 "refuse a pair table holding it."));
        return;
    }
    // Before the signal: the entry handler of the first check needs kybConfigList and currentKyb
    // already filled.
    on_pushButton_Next_clicked();
    emit pushButtonNextClicked();
}

// The page's work comes first and the signal second. The signal takes the machine through
// EDID1Config straight into EDID2Config, which prompts for the first failover cable.
void WizardEngine::clickPrimaryNext() {
    if (refusedWhileClosing("Next")) return;
    on_pushButtonNextOnPrimaryConfig_clicked();
    emit pushButtonNextOnPrimaryConfigClicked();
}

}  // namespace wizardengine
