// Construction and the operations that queue calls.
#include "wmi/wmi_controller.h"

#include <QtGlobal>
#include <algorithm>
#include <new>

#include "common/wmi_method_ids.h"
#include "wmi/desktop_wmi_calls.h"

namespace WmiC {

// The language guarantees that a local static is initialised once, even when several threads make
// the first call together.
std::shared_ptr<WmiController> WmiController::getInst() {
    static const std::shared_ptr<WmiController> instance =
        std::make_shared<WmiController>(defaultWmiControllerDeps());
    return instance;
}

// The parameter is moved into deps_ first, so the later members read deps_ and not the emptied
// parameter. This relies on deps_ being declared before them in the class.
WmiController::WmiController(WmiControllerDeps deps, QObject* parent)
    : QObject(parent),
      deps_(std::move(deps)),
      methods_(deps_.methods),
      clock_(deps_.clock ? deps_.clock : std::make_shared<WmiClock>()),
      peers_(deps_.peers) {
    qRegisterMetaType<wmi_output_t>("wmi_output_t");
    qRegisterMetaType<g_wmi_args_t>("g_wmi_args_t");
    qRegisterMetaType<AdvancedStatus>("AdvancedSettingsStatus");
    CurrentKyb_.displayMode = 1;
}

// The worker is stopped before the driver is closed, because its calls run on methods_.
WmiController::~WmiController() {
    StopWMICallThread();
    if (methods_) methods_->closeWMI();
}

void WmiController::setFailoverPeers(std::shared_ptr<FailoverPeers> peers) {
    std::lock_guard<std::mutex> lock(peersMutex_);
    peers_ = std::move(peers);
}

// Hands out a copy of the pointer, so the caller can use the peers after the lock is released and
// they stay alive even if setFailoverPeers replaces them meanwhile.
std::shared_ptr<FailoverPeers> WmiController::peers() const {
    std::lock_guard<std::mutex> lock(peersMutex_);
    return peers_;
}

// A desktop call gets priority 2 whatever its method. A service call is placed by method and port:
// a switch to port 2 gives 3, a hot-plug read of port 1 gives 7. A result of 0 makes the caller
// drop the message, which covers ports other than 1 and 2 and methods without a case here.
int WmiController::SetWmiCallPriority(const WMIMessage& message) {
    if (message.isServiceCall == 0) return PRIORITY_APPLICATION;
    const int port = message.pWmiArg->arg[0];
    switch (message.nMethodID) {
        case SWITCH_HDMI_DISPLAY_DEVICE_TO_ID:
            return port == 2 ? PRIORITY_SWITCH_PORT2 : port == 1 ? PRIORITY_SWITCH_PORT1 : 0;
        case GET_EDID_INFO_ON_HDMI_PORT_ID:
            return port == 1 ? PRIORITY_EDID_PORT1 : port == 2 ? PRIORITY_EDID_PORT2 : 0;
        case GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID:
            return port == 1 ? PRIORITY_HPD_PORT1 : port == 2 ? PRIORITY_HPD_PORT2 : 0;
        default:
            return 0;
    }
}

// The caller must already hold queueMutex_; taking it here again would deadlock.
bool WmiController::wmiCallExistsInQueue(PriorityConstants priority) const { return pending_.count(priority) != 0; }

// Queues a copy of the arguments, so the caller's struct may go away at once; a null pointer
// queues zeros. A priority other than PRIORITY_SERVICE merely asks for the derived one: a hot-plug
// read of port 1 passed with PRIORITY_SWITCH_PORT1 is stored as 7.
void WmiController::onWMIClassMethodCall(int nMethodID, g_wmi_args_t* pWmiArg, wmi_output_t*,
                                         PriorityConstants priority, int isServiceCall) {
    WMIMessage message;
    message.nMethodID = nMethodID;
    message.isServiceCall = isServiceCall;
    message.priority = priority;
    message.pWmiArg.reset(new (std::nothrow) g_wmi_args_t{});
    message.pWmiOutput.reset(new (std::nothrow) wmi_output_t{});
    if (!message.pWmiArg || !message.pWmiOutput) {
        qWarning("Memory Not allocated for input arguements");
        return;
    }
    if (pWmiArg) *message.pWmiArg = *pWmiArg;

    const bool isLedWrite = priority == PRIORITY_SERVICE && isServiceCall == 0 &&
                            nMethodID == SET_UPDATE_LED_GROUP_ATTRIBUTE;
    // One lock spans the duplicate check, the mark and the push. Were they separate, two threads
    // could both find the place free and queue the same call twice.
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (priority != PRIORITY_SERVICE) {
        const int derived = SetWmiCallPriority(message);
        if (derived == 0) return;
        message.priority = static_cast<PriorityConstants>(derived);
        if (wmiCallExistsInQueue(message.priority)) return;
        pending_.insert(message.priority);
    } else if (isLedWrite) {
        // The write sends the whole block as it is when it runs, so a second
        // one waiting would only repeat it.
        if (ledWriteWaiting_) return;
        ledWriteWaiting_ = true;
    }
    message.sequence = nextSequence_++;
    heap_.push_back(std::move(message));
    std::push_heap(heap_.begin(), heap_.end(), CompareWmiPriority());
}

// The waiting marks are cleared when a call is taken, not when it has finished. A colour set while
// an LED write is already running therefore queues another write and is not lost.
bool WmiController::takeTop(WMIMessage& message) {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (heap_.empty()) return false;
    // pop_heap moves the next call to the back of the vector, where it can be moved out and
    // removed without disturbing the rest of the heap.
    std::pop_heap(heap_.begin(), heap_.end(), CompareWmiPriority());
    message = std::move(heap_.back());
    heap_.pop_back();
    if (message.priority != PRIORITY_SERVICE) pending_.erase(message.priority);
    if (message.priority == PRIORITY_SERVICE && message.isServiceCall == 0 &&
        message.nMethodID == SET_UPDATE_LED_GROUP_ATTRIBUTE)
        ledWriteWaiting_ = false;
    return true;
}

// Sorts pointers because the messages own their buffers and cannot be copied. The pointers aim
// into heap_, so the lock is held until the results are built. The comparator is called with its
// arguments swapped, since it answers "runs after": priority 2 is listed before 7.
std::vector<WmiController::QueuedCall> WmiController::queuedCalls() const {
    std::vector<WMIMessage const*> order;
    std::vector<QueuedCall> calls;
    std::lock_guard<std::mutex> lock(queueMutex_);
    for (const WMIMessage& m : heap_) order.push_back(&m);
    std::sort(order.begin(), order.end(),
              [](const WMIMessage* a, const WMIMessage* b) { return CompareWmiPriority()(*b, *a); });
    for (const WMIMessage* m : order) calls.push_back({m->priority, m->isServiceCall, m->nMethodID, *m->pWmiArg});
    return calls;
}

void WmiController::invokeWMIcall(g_wmi_args_t inputParam, int fucntion, PriorityConstants priority) {
    onWMIClassMethodCall(fucntion, &inputParam, nullptr, priority, 1);
}

// The method is checked before it is queued. Desktop calls share priority 2, so while one waits a
// further one is dropped, even if it names another method.
void WmiController::invokeWMIcallForApplication(g_wmi_args_t inputParam, int function) {
    if (!desktopMayCall(function)) {
        qWarning("WMI method [%d] is not taken from the desktop application", function);
        return;
    }
    onWMIClassMethodCall(function, &inputParam, nullptr, PRIORITY_APPLICATION, 0);
}

void WmiController::invokeWMIcallForLed(int input, int byteNumber, int function) {
    if (!desktopMayCallLed(function)) {
        qWarning("WMI method [%d] is not taken as an LED request", function);
        return;
    }
    qInfo("invoke led data  inputdata = [%d] , bytenumber = [%d]", input, byteNumber);
    // The colour is stored before the write is queued. If a write is already waiting, the new
    // request is folded into it and the colour still goes out with the block.
    LEDData::getInst()->setColourAtByte(byteNumber, static_cast<unsigned char>(input));
    g_wmi_args_t args = ledArgs_;
    onWMIClassMethodCall(function, &args, nullptr, PRIORITY_SERVICE, 0);
}

void WmiController::invokeQueryWMIcallForLed() {
    g_wmi_args_t args{{1, 0, 0, 0}};
    onWMIClassMethodCall(GET_QUERY_LED_GROUP_ATTRIBUTE, &args, nullptr, PRIORITY_SERVICE, 1);
}

// Port 1 has to be read before port 2, because handlePortStatus compares the pair when port 2's
// result arrives. At PRIORITY_SERVICE the arrival order ensures this, otherwise the derived
// priorities 7 and 8 do.
void WmiController::SetConnectedPorts(PriorityConstants priority) {
    g_wmi_args_t port1{{1, 0, 0, 0}};
    g_wmi_args_t port2{{2, 0, 0, 0}};
    onWMIClassMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &port1, nullptr, priority, 1);
    onWMIClassMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &port2, nullptr, priority, 1);
}

void WmiController::ServiceStartInitializeSwitch(PriorityConstants priority) {
    // Switching on purpose ends any hold for a silent partner.
    heldOnSecondary_ = false;
    g_wmi_args_t port1{{1, 0, 0, 0}};
    // The run order depends on the priority passed. At PRIORITY_SERVICE the hot-plug read goes
    // first, as queued; with another value the two become 7 and 6, so the switch overtakes the
    // read if both are waiting.
    onWMIClassMethodCall(GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, &port1, nullptr, priority, 1);
    onWMIClassMethodCall(SWITCH_HDMI_DISPLAY_DEVICE_TO_ID, &port1, nullptr, priority, 1);
}

void WmiController::kybUpCall() { ServiceStartInitializeSwitch(PRIORITY_SWITCH_PORT1); }

// Moves the display to port 2 if this device has display ids and the key is among the devices
// discovery last reported. Both answers are copied to locals under the state lock, so logging and
// queueing happen after it is released.
void WmiController::kybDownCall(const QString& key) {
    bool noDisplayIds = false;
    bool found = false;
    qsizetype listSize = 0;
    {
        std::lock_guard<std::mutex> lock(stateMutex_);
        noDisplayIds = CurrentKyb_.edidList.isEmpty();
        listSize = networkKYBList_.size();
        if (!noDisplayIds)
            found = std::any_of(networkKYBList_.cbegin(), networkKYBList_.cend(), [&](const ConfigKYBDetail& d) {
                // The length is bounded by the array, so a key that fills it without a terminating
                // zero is not read past its end.
                return QString::fromLatin1(d.key, qstrnlen(d.key, sizeof d.key)) == key;
            });
    }
    const QByteArray keyText = key.toUtf8();
    if (noDisplayIds) {
        qWarning("kybDownCall: skip WMI 207 for key [%s], CurrentKyb.edidList is empty", keyText.constData());
        return;
    }
    if (!found) {
        qWarning("kybDownCall: skip WMI 207 for key [%s], not found in networkKYBList (size=%d)", keyText.constData(),
                 static_cast<int>(listSize));
        return;
    }
    // Set before the switch is queued, so the hold is already in place when the worker reaches
    // that call.
    heldOnSecondary_ = true;
    g_wmi_args_t port2{{2, 0, 0, 0}};
    onWMIClassMethodCall(SWITCH_HDMI_DISPLAY_DEVICE_TO_ID, &port2, nullptr, PRIORITY_SWITCH_PORT2, 1);
}

// Has to be queued at PRIORITY_SERVICE: SetWmiCallPriority has no case for this method, so a
// service call at another priority would be dropped. The same holds for the disabling call below.
void WmiController::AddWMICallToEnablePersistentMode(PriorityConstants priority) {
    g_wmi_args_t args{{1, 3, 2, 0}};
    onWMIClassMethodCall(SET_DISPLAY_EMULATION_FOR_SWCTRL, &args, nullptr, priority, 1);
}

void WmiController::AddWMICallToDisablePersistentMode(PriorityConstants priority) {
    g_wmi_args_t args{{1, 1, 0, 0}};
    onWMIClassMethodCall(SET_DISPLAY_EMULATION_FOR_SWCTRL, &args, nullptr, priority, 1);
}

// Compares with the stored colour to spare a repeated write. LED_OFF on a fresh block equals the
// stored 0 and returns; after LED_HEALTHY it passes this check, the setter refuses 0, and the
// block is queued again with colour 1.
void WmiController::slotTAddWMICallToChangeLed_C_Color(LED_COLOR color) {
    const int previous = LEDData::getInst()->getHeartbeatLedColor();
    if (color == previous) return;
    qInfo("LED C::Previous State:: %d", previous);
    qInfo("LED C::Current State:: %d", static_cast<int>(color));
    invokeWMIcallForLed(color, LEDData::kHeartbeatLedByte, SET_UPDATE_LED_GROUP_ATTRIBUTE);
}

void WmiController::multicastKybList(const QList<ConfigKYBDetail>& MulticastkybList) {
    std::lock_guard<std::mutex> lock(stateMutex_);
    networkKYBList_ = MulticastkybList;
}

}  // namespace WmiC
