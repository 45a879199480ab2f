/*
 * Packs requests into argument blocks and unpacks result blocks into signals. A request leaves
 * through notifyInvokeWMICall, and its result enters at onWMIOutput(), where the method id alone
 * picks the helpers to run. Each helper emits at once, so the order of calls in a case is the
 * order in which directly connected receivers see the signals. The bit and text decoding itself is
 * done by the free functions of wmi_decoders.h.
 */
#include "HDMICECController.h"

#include <QtGlobal>

#include "common/record_metatypes.h"
#include "common/wmi_method_ids.h"
#include "wmi_decoders.h"

namespace hdmicec {
namespace {
// Port and argument travel as single bytes: only their low 8 bits count.
g_wmi_args_t argsBlock(int port, int arg) {
    // The braces zero the whole block, so the bytes after the first two go out as 0 instead of
    // leftover memory.
    g_wmi_args_t block{};
    block.arg[0] = static_cast<unsigned char>(port & 0xFF);
    block.arg[1] = static_cast<unsigned char>(arg & 0xFF);
    return block;
}
}  // namespace

// C++ initialises a local static once even when two threads arrive together. The instance has no
// parent, so no QObject deletes it.
HDMICECController* HDMICECController::getInst() {
    static HDMICECController instance;
    return &instance;
}

// The blocks travel through connections made by signature text.
HDMICECController::HDMICECController(QObject* parent) : QObject(parent) { registerRecordMetaTypes(); }

void HDMICECController::onInvokeWMICall(int functionId, int port, int arg) {
    const g_wmi_args_t block = argsBlock(port, arg);
    qInfo("WMI Method Invoked %d", functionId);
    emit notifyInvokeWMICall(block, functionId);
}

// Emits directly instead of going through onInvokeWMICall(), so this request writes no log line.
void HDMICECController::onGetDisplayHDMIProperties() {
    emit notifyInvokeWMICall(argsBlock(1, 0), GET_SYSTEM_HDMI_PORT_PROPERTY_ID);
}

void HDMICECController::getDisplayEmulationBySWCTRL() {
    emit notifyInvokeWMICall(argsBlock(1, 0), GET_DISPLAY_EMULATION_FOR_SWCTRL);
}

// An id without a case is dropped without a signal or a log line. The place of the raw block
// differs by case: before the decoded values for addresses, after them for the EDID.
void HDMICECController::onWMIOutput(wmi_output_t data, int function) {
    // Every decoder runs whatever the status says; the status comes last.
    switch (function) {
        case GET_ADDRESS_ON_HDMI_PORT_ID:
            convertRawDataToHex(data);
            getAddressOnHdmiViaCec(data);
            getErrorCode(data);
            break;
        case GET_EDID_INFO_ON_HDMI_PORT_ID:
            getEDIDInfo(data);
            convertRawDataToHex(data);
            getErrorCode(data);
            break;
        case GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID:
            convertRawDataToHex(data);
            getHpdStatusOnHdmi(data);
            getErrorCode(data);
            break;
        case GET_SYSTEM_HDMI_PORT_PROPERTY_ID:
            onGetHDMIDisplayInfoRecevied(data);
            convertRawDataToHex(data);
            getErrorCode(data);
            break;
        case GET_DISPLAY_DEVICE_POWER_STATE_ID:
            convertRawDataToHex(data);
            queryDisplayDevicePowerStatus(data);
            getErrorCode(data);
            break;
        // For these ids nothing but byte 0 is reported; the rest of the block is not passed on.
        case SET_DISPLAY_DEVICE_POWER_STATE_ID:
        case SWITCH_HDMI_DISPLAY_DEVICE_TO_ID:
        case SET_DISPLAY_DEVICE_AUDIO_VOLUME_STATE_ID:
        case CEC_MESSAGE_PASSING_THROUGH:
            getErrorCode(data);
            break;
        // The status goes out before the block here, so a receiver of both already knows it when
        // the block arrives.
        case GET_DISPLAY_EMULATION_FOR_SWCTRL:
            getErrorCode(data);
            emit notifyDisplayEmulationSWCtrl(data);
            break;
        // Byte 0 is not reported as a status for this id; receivers get just the whole block.
        case PLATFORM_CAPABILITY_REPORT:
            convertRawDataToHex(data);
            break;
        default:
            break;
    }
}

void HDMICECController::getAddressOnHdmiViaCec(wmi_output_t data) {
    emit notfyPhysicalAddressChanged(physicalAddressText(data));
    emit notifyLogicalAddressChanged(logicalAddress(data));
}

// Both pins share byte 1, in as the high nibble and out as the low one: 0x1F gives 1 and 15.
void HDMICECController::getHpdStatusOnHdmi(wmi_output_t data) {
    const HpdPins pins = hpdPins(data);
    emit notifyHpdInChanged(pins.in);
    emit notifyHpdOutChanged(pins.out);
}

void HDMICECController::queryDisplayDevicePowerStatus(wmi_output_t data) {
    emit notifyDisplayDevicePowerStatusChanged(data.out[1]);
}

void HDMICECController::getEDIDInfo(wmi_output_t data) {
    const ReadableEdid edid = readableEdid(data);
    if (!edid.nameFound) {
        qInfo("Get Monitor Descriptor Data is returned as 0, default name to XX to manufacture name");
    }
    emit notifyHumanReadableEDID(edid.text);
    // The temporary from toUtf8() lives until the end of the statement, so the pointer stays valid
    // while qInfo formats it.
    qInfo("Product Name : %s", edid.name.toUtf8().constData());
    qInfo("Serial Number : %s", edid.serial.toUtf8().constData());
}

// Byte 1 is the port count, byte 3 the CEC bitmap and byte 2 the connected displays. The lowest
// bit means port 1, so 0x05 becomes the list 1, 3.
void HDMICECController::onGetHDMIDisplayInfoRecevied(wmi_output_t data) {
    emit notifyNumberOfHDMIPorts(data.out[1]);
    emit notifyHDMICECSupported(portsFromBitmap(data.out[3]));
    emit notifyHDMIPortsConnectedTODisplay(portsFromBitmap(data.out[2]));
}

void HDMICECController::convertRawDataToHex(wmi_output_t data) { emit notifyWMICommandOutput(data); }

void HDMICECController::getErrorCode(wmi_output_t data) { emit notifyWMICommandErrorOutput(data.out[0]); }

// Without a matching descriptor this returns false and leaves text as the caller set it.
bool HDMICECController::getMonitorDescriptorData(std::string& text, unsigned char tag, wmi_output_t data) {
    return monitorDescriptor(data, tag, text);
}

QList<int> HDMICECController::hdmiPortDispalyDeviceConnectedOrCecSupport(unsigned char bitmap) {
    return portsFromBitmap(bitmap);
}

// k counts from 1, so 0x80 has bit 8 set. The cast keeps a negative char from being sign-extended,
// and the hdmicec:: prefix is needed because the bare name would find this member again.
bool HDMICECController::isKthBitSet(char n, char k) { return hdmicec::isKthBitSet(static_cast<unsigned char>(n), k); }

}  // namespace hdmicec
