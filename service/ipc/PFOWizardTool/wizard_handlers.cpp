// The receiver's wizard side: each command is answered first, then acted
// on. Runs on the wizard-link thread; the notices on the main thread.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QMetaObject>
#include <QtGlobal>
#include <cstring>

#include "IPCMessageReceiver.h"
#include "settings_write_pass.h"

namespace ipc {

namespace {

// Answers carry a pointer to this value, so it needs static storage: the pointer then stays valid
// however long a response is held.
const int32_t kOne = 1;

// Echoes the command's function and sequence ids so that the answer can be matched to it, and
// points at a four-byte 1. The refusal in ManagePairedInfoReceived differs in having 0 both in the
// fourth field and in the payload.
ConfigSocketMessageFormatResponse answerOne(const ConfigSocketMessageFormatCommand& message) {
    return {0, message.functionId, message.sequenceId, 1, 4, reinterpret_cast<const char*>(&kOne)};
}

// Gives 0 for a missing or short payload as well as for a real 0, so a caller that must tell them
// apart checks the size first. The copy avoids reading an int through a pointer that may not be
// aligned.
int32_t firstInt(const ConfigSocketMessageFormatCommand& message) {
    int32_t value = 0;
    if (message.payload && message.size >= 4) std::memcpy(&value, message.payload, 4);
    return value;
}

// Hands on the payload pointer as it is, so the relayed command may be used only while the
// wizard's message is still alive. A null payload always goes with size 0.
SocketMessageFormatCommand relay(int32_t code, const ConfigSocketMessageFormatCommand& message) {
    return {code, message.payload ? message.size : 0, message.payload};
}

// QHostAddress reads the number in host byte order: 0x7F000001 becomes 127.0.0.1.
QString senderText(const ConfigSocketMessageFormatCommand& message) {
    return QHostAddress(quint32(message.address)).toString();
}

// The id ends at the first zero byte or, without one, at the payload's size, since the sender need
// not terminate it: "AB", a zero and five more bytes give "AB". The QString owns its text, so a
// queued action can keep it after the payload is gone.
QString displayId(const ConfigSocketMessageFormatCommand& message) {
    if (!message.payload || message.size <= 0) return {};
    const char* end = static_cast<const char*>(std::memchr(message.payload, 0, size_t(message.size)));
    return QString::fromUtf8(message.payload, end ? end - message.payload : message.size);
}

}  // namespace

// Asks the queue whether it would accept the action, before anything is answered. Handlers return
// at once on false, which leaves the command unanswered; on true they answer and then post with
// the same kind, address and value.
bool IPCMessageReceiver::wizardActionTaken(wizard::ActionKind kind, const ConfigSocketMessageFormatCommand& message,
                                           int value) {
    if (wizardActions_.wouldTake(kind, quint32(message.address), value, message.light) != wizard::Posted::Dropped)
        return true;
    // Not answered: the wizard sends a command again until it is, while an
    // answer (whatever its status) would end its sending.
    if (const int count = notActedOnLines_[size_t(kind)].note())
        qWarning("Wizard command %x from %s not acted on: too many of its kind waiting (%d since the last such line)",
                 unsigned(message.functionId), qPrintable(senderText(message)), count);
    return false;
}

// Keeps the promise made by wizardActionTaken, so call it only after that returned true. The
// action runs later, in runWizardActions, and must capture copies, never the message's payload.
void IPCMessageReceiver::postWizardAction(wizard::ActionKind kind, const ConfigSocketMessageFormatCommand& message,
                                          int value, std::function<void()> action) {
    wizardActions_.postPromised(kind, quint32(message.address), value, std::move(action));
    // The exchange returns the old flag, so three posts before a pass queue one call, not three.
    // The action is posted before the flag is set, and the pass clears the flag before it takes
    // actions, so a late post is either taken by that pass or asks for another.
    if (!wizardRunAsked_.exchange(true))
        QMetaObject::invokeMethod(this, &IPCMessageReceiver::runWizardActions, Qt::QueuedConnection);
}

// Drains the queue with two callbacks: the first ends the pass when its time is used up, the
// second tells for a given sender whether its actions must wait.
void IPCMessageReceiver::runWizardActions() {
    // Asked again by any action posted from here on.
    wizardRunAsked_ = false;
    // A share per pass: the main loop gets its turn in between, and the
    // rest runs in the next pass.
    QElapsedTimer pass;
    pass.start();
    // The settings files the actions change are written once, at its end.
    dataB::SettingsWritePass writes;
    bool heldBack = false;
    // Once the hold is over the recorded senders mean nothing, and left in place they would be
    // held again by the next one. An empty set during a hold makes every sender wait.
    if (!wizardActionsHeld()) holdingSenders_.clear();
    wizardActions_.run(
        [&] {
            // Keeps the last verdict, which tells a pass cut short by time from one that ran out
            // of actions to take. Actions left only because their sender is held do not set it, so
            // they cause no repeated passes.
            heldBack = pass.elapsed() >= kWizardPassMilliseconds;
            return heldBack;
        },
        [&](quint32 sender) {
            // Another host's ids must not hold the wizard's commands back.
            return wizardActionsHeld() && (holdingSenders_.isEmpty() || holdingSenders_.contains(sender));
        });
    // A post made during the pass may have asked already; the exchange avoids queuing a second
    // call.
    if (heldBack && !wizardRunAsked_.exchange(true))
        QMetaObject::invokeMethod(this, &IPCMessageReceiver::runWizardActions, Qt::QueuedConnection);
}

// Runs inside the socket's signal through a direct connection, so a handler takes what it needs
// from the payload before it returns. An unknown id gets no answer.
void IPCMessageReceiver::parseConfigToolMessage(ConfigSocketMessageFormatCommand message) {
    qInfo("Received P2P Message with Function ID[%x] Seq ID[%d]", unsigned(message.functionId),
          int(message.sequenceId));
    switch (message.functionId) {
    case wizard::ManageHDMIPort: ManageHDMIPortMessageReceived(message); break;
    case wizard::ManagePrimaryEdid: ManagePrimaryEdidMessageReceived(message); break;
    case wizard::ManageSecondaryEdid: ManageSecondaryEdidMessageReceived(message); break;
    case wizard::UpdateConfigToolState: ManageStateMessageReceived(message); break;
    case wizard::CheckCompatiblity: CompatiblityCheckReceived(message); break;
    case wizard::ManagePairedInfo: ManagePairedInfoReceived(message); break;
    default: break;  // notices of ours, or unknown
    }
}

// Unlike the other commands, this one is answered with its own payload sent back. Answer and relay
// both use the payload within this call; the queued action keeps only the operation number.
void IPCMessageReceiver::ManageHDMIPortMessageReceived(ConfigSocketMessageFormatCommand message) {
    if (!message.payload || message.size < 4) return;  // refused by the socket already
    const int operation = firstInt(message);
    if (!wizardActionTaken(wizard::ActionKind::PortOperation, message, operation)) return;
    emit sendAckToConfigTool({0, message.functionId, message.sequenceId, 1, message.size, message.payload});
    emit SendPortConnectivity(relay(loopback::ManageHDMIPort, message), 1);
    postWizardAction(wizard::ActionKind::PortOperation, message, operation,
                     [this, operation] { emit notifyToStartPortStatus(operation); });
}

// The id carries no number to compare, so 0 is given as the value both when asking and when
// posting.
void IPCMessageReceiver::ManagePrimaryEdidMessageReceived(ConfigSocketMessageFormatCommand message) {
    if (!wizardActionTaken(wizard::ActionKind::PrimaryId, message, 0)) return;
    emit sendAckMessageToConfigTool(answerOne(message));
    postWizardAction(wizard::ActionKind::PrimaryId, message, 0,
                     [this, id = displayId(message)] { emit notifyPrimaryEdidReceived(id); });
}

void IPCMessageReceiver::ManageSecondaryEdidMessageReceived(ConfigSocketMessageFormatCommand message) {
    if (!wizardActionTaken(wizard::ActionKind::SecondaryId, message, 0)) return;
    emit sendAckMessageToConfigTool(answerOne(message));
    postWizardAction(wizard::ActionKind::SecondaryId, message, 0,
                     [this, id = displayId(message), sender = quint32(message.address)] {
                         // Raised before the hold is looked at, because what this notice sets off
                         // may be what starts the hold.
                         emit notifySecondaryEdidReceived(id);
                         // Whether its id started the wait or came during
                         // another's, its later commands wait for the reads.
                         if (wizardActionsHeld()) holdingSenders_.insert(sender);
                     });
}

void IPCMessageReceiver::ManageStateMessageReceived(ConfigSocketMessageFormatCommand message) {
    // Without this check a short payload would pass for state 0, as firstInt returns 0 for it.
    if (!message.payload || message.size < 4) return;
    const int state = firstInt(message);
    if (!wizardActionTaken(wizard::ActionKind::State, message, state)) return;
    emit sendAckMessageToConfigTool(answerOne(message));
    qInfo("State Received [%d]", state);
    postWizardAction(wizard::ActionKind::State, message, state, [this, state] { emit notifyStateMessageReceived(state); });
}

// Nothing is queued here, so the queue is not asked first: answer and relay are both done before
// the call returns.
void IPCMessageReceiver::CompatiblityCheckReceived(ConfigSocketMessageFormatCommand message) {
    qInfo("START");
    emit sendAckMessageToConfigTool(answerOne(message));
    emit signalCompatiblityToApplication(relay(loopback::CheckCompatiblity, message), 1);
    qInfo("END");
}

// Checks the whole table before asking the queue, answering or relaying, so one bad entry refuses
// all of it and no part is applied.
void IPCMessageReceiver::ManagePairedInfoReceived(ConfigSocketMessageFormatCommand message) {
    qInfo("START");
    QList<PairedInfoStruct> table;
    // The division drops an incomplete last entry: two and a half entries give 2. A null or empty
    // payload gives 0, and that empty table is still answered and posted.
    const int count = message.payload && message.size > 0 ? message.size / int(sizeof(PairedInfoStruct)) : 0;
    table.reserve(count);
    for (int i = 0; i < count; ++i) {
        PairedInfoStruct entry;
        std::memcpy(&entry, message.payload + qsizetype(i) * qsizetype(sizeof entry), sizeof entry);
        // Stored as it came and checked against the keys' form at the next
        // start: a table the file would not hold is no table at all.
        if (!isKybKey(entry.SelfKybKey) || !isKybKey(entry.PairedKYBKey)) {
            if (const int refused = refusedTableLines_.note())
                qWarning("Pair table from %s refused: entry %d does not hold two device keys (%d since the last "
                         "such line)",
                         qPrintable(senderText(message)), i, refused);
            // A local is enough here because the answer's connection is direct: the socket's slot
            // has returned before this goes out of scope. A refusal is answered, so the wizard
            // stops sending the table.
            const int32_t zero = 0;
            emit sendAckMessageToConfigTool(
                {0, message.functionId, message.sequenceId, 0, 4, reinterpret_cast<const char*>(&zero)});
            return;
        }
        table.append(entry);
    }
    if (!wizardActionTaken(wizard::ActionKind::PairTable, message, 0)) return;
    emit sendAckMessageToConfigTool(answerOne(message));
    // The desktop gets the raw bytes now, while the queued action below keeps its own decoded
    // table.
    emit signalSetPairedInfoToApplication(relay(loopback::ManagePairedInfo, message), 1);
    postWizardAction(wizard::ActionKind::PairTable, message, 0,
                     [this, table] { emit signalSetPairedInfoOnConfigurationEnd(table); });
    qInfo("ManagePairedInfoReceived emit signal to hdmi port %d", int(table.size()));
    qInfo("END");
}

// A notice rather than an answer: no command stands behind it, so the sequence id is 0.
void IPCMessageReceiver::hdmiSecondPortConnectionToConfigTool() {
    emit sendAckMessageToConfigTool({0, wizard::SecondPortConnected, 0, 1, 4, reinterpret_cast<const char*>(&kOne)});
}

void IPCMessageReceiver::hdmiSecondPortdisconnectionToConfigTool() {
    emit sendAckMessageToConfigTool(
        {0, wizard::SecondPortDisconnected, 0, 1, 4, reinterpret_cast<const char*>(&kOne)});
}

void IPCMessageReceiver::hdmiPrimaryPortConnectionToConfigTool() {
    emit sendAckMessageToConfigTool({0, wizard::ManageSecondaryEdid, 0, 1, 4, reinterpret_cast<const char*>(&kOne)});
}

}  // namespace ipc
