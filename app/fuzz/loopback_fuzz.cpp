// panelapp's loopback link under arbitrary reply and notice datagrams: the
// datagram goes over loopback to the desktop program's socket on its port
// and through the reply receiver (with its device-list decoder), the
// service manager and the HDMI-CEC controller's decoders of WMI results, as
// panelapp wires them. A device list handed on must hold only records that
// lay wholly inside the datagram; pair tables and sender lists must not
// hold more entries than the payload has room for. What the HDMI-CEC
// controller shows must come from the result block the datagram carried
// (a short one zero-filled, a longer one all zeros) and only from a WMI
// reply: the status byte, addresses and pins as its bytes say, ports 1..7
// of their bitmaps, the EDID as its three lines with descriptor texts of at
// most 13 bytes and the maker's three letters.
#include <QList>
#include <QStringList>
#include <cstring>

#include "HDMICECController.h"
#include "NetworkMonitor.h"
#include "common/wmi_method_ids.h"
#include "fuzz_target.h"
#include "qt_harness.h"
#include "servicemanager.h"

namespace {

constexpr qsizetype kKybRecordHead = 41;
constexpr qsizetype kKybTextSize = 256;
constexpr qsizetype kWmiReply = 4 + qsizetype(sizeof(wmi_output_t));

// The WMI result a reply carried, as panelapp must take it.
struct WmiResult {
    bool carried = false;  // a WMI reply: the controller may show something
    int function = 0;
    wmi_output_t block{};
    int decoded = 0;  // values the controller showed for it
};

void checkPorts(const QList<int>& ports, unsigned char bitmap) {
    int last = 0;
    for (int port : ports) {
        if (port <= last || port > 7 || !((bitmap >> (port - 1)) & 1)) __builtin_trap();
        last = port;
    }
    if (ports.size() != __builtin_popcount(bitmap & 0x7F)) __builtin_trap();
}

// "Product Name    : ", "Serial Number    : ", "Manufacturer ID    : ".
void checkEdidText(const QString& text, const wmi_output_t& edid) {
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() != 3) __builtin_trap();
    const QString heads[] = {QStringLiteral("Product Name    : "), QStringLiteral("Serial Number    : "),
                             QStringLiteral("Manufacturer ID    : ")};
    for (int i = 0; i < 3; ++i)
        if (!lines[i].startsWith(heads[i])) __builtin_trap();
    if (lines[0].size() - heads[0].size() > 13 || lines[1].size() - heads[1].size() > 13) __builtin_trap();
    const QString maker = lines[2].mid(heads[2].size());
    const unsigned word = unsigned(edid.out[8]) << 8 | edid.out[9];
    const QChar letters[] = {QChar(0x40 + ((word >> 10) & 0x1F)), QChar(0x40 + ((word >> 5) & 0x1F)),
                             QChar(0x40 + (word & 0x1F))};
    if (maker != QString(letters, 3)) __builtin_trap();
}

struct Desktop {
    const emu::Board& board = qtfuzz::harnessBoard();
    qtfuzz::LoopbackSocket service{loopback::kServicePort};
    networkmonitor::NetworkMonitor monitor;
    servicemanager manager{loopback::kDesktopPort, loopback::kServicePort, [] { return qint64(1000); }, &monitor};
    qsizetype payloadSize = 0;
    WmiResult wmi;

    Desktop() {
        if (!manager.getSocket()->isListening())
            qtfuzz::unusable("desktop port taken: run the harness under boardemu-nsrun");
        service.drain();  // the version request sent at construction
        QObject::connect(&manager, &servicemanager::notifyKybListChanged, [this](const QList<KYBDetail>& list) {
            qsizetype bytes = 4;
            for (const KYBDetail& d : list) {
                if (d.key[sizeof d.key - 1] != '\0') __builtin_trap();
                for (const QString& t : d.texts)
                    if (t.size() != kKybTextSize) __builtin_trap();
                bytes += kKybRecordHead + kKybTextSize * d.texts.size();
            }
            if (bytes > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::signalSetPairedInfo, [this](const QList<PairedInfoStruct>& l) {
            if (l.size() * qsizetype(sizeof(PairedInfoStruct)) > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::notifyHeartBeatMonitorList,
                         [this](const QList<PairedInfoStruct>& l) {
                             if (l.size() * qsizetype(sizeof(PairedInfoStruct)) > payloadSize) __builtin_trap();
                         });
        QObject::connect(&manager, &servicemanager::notifyHeartBeatSenderList, [this](const QList<int>& l) {
            if (l.size() * 4 > payloadSize) __builtin_trap();
        });
        QObject::connect(&manager, &servicemanager::notifyGetServiceVersionInfo, [this](const QString& v) {
            if (v.size() > payloadSize) __builtin_trap();
        });
        watchCec(*hdmicec::HDMICECController::getInst());
    }

    // Each value shown counts; one taken from anything but the block traps.
    const wmi_output_t& shown() {
        if (!wmi.carried) __builtin_trap();
        ++wmi.decoded;
        return wmi.block;
    }
    void watchCec(hdmicec::HDMICECController& cec) {
        using C = hdmicec::HDMICECController;
        QObject::connect(&cec, &C::notifyWMICommandErrorOutput, [this](int status) {
            if (status != shown().out[0]) __builtin_trap();
        });
        auto sameBlock = [this](const wmi_output_t& data) {
            if (std::memcmp(data.out, shown().out, sizeof data.out) != 0) __builtin_trap();
        };
        QObject::connect(&cec, &C::notifyWMICommandOutput, sameBlock);
        QObject::connect(&cec, &C::notifyDisplayEmulationSWCtrl, sameBlock);
        QObject::connect(&cec, &C::notfyPhysicalAddressChanged, [this](const QString& address) {
            const wmi_output_t& b = shown();
            if (address != QStringLiteral("%1.%2.%3.%4")
                               .arg(b.out[1] >> 4)
                               .arg(b.out[1] & 15)
                               .arg(b.out[2] >> 4)
                               .arg(b.out[2] & 15))
                __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyLogicalAddressChanged, [this](int address) {
            if (address != shown().out[3]) __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyHpdInChanged, [this](int pin) {
            if (pin != shown().out[1] >> 4) __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyHpdOutChanged, [this](int pin) {
            if (pin != (shown().out[1] & 15)) __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyDisplayDevicePowerStatusChanged, [this](int power) {
            if (power != shown().out[1]) __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyNumberOfHDMIPorts, [this](int count) {
            if (count != shown().out[1]) __builtin_trap();
        });
        QObject::connect(&cec, &C::notifyHDMIPortsConnectedTODisplay,
                         [this](const QList<int>& ports) { checkPorts(ports, shown().out[2]); });
        QObject::connect(&cec, &C::notifyHDMICECSupported,
                         [this](const QList<int>& ports) { checkPorts(ports, shown().out[3]); });
        QObject::connect(&cec, &C::notifyHumanReadableEDID,
                         [this](const QString& text) { checkEdidText(text, shown()); });
    }
    static Desktop& instance() {
        static Desktop* d = new Desktop;  // kept to the end of the process
        return *d;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Desktop& d = Desktop::instance();
    const QByteArray datagram = qtfuzz::datagramOf(data, size);
    SocketMessageFormatResponse reply;
    const bool parsed =
        loopback::parseReplyDatagram(datagram.constData(), datagram.size(), reply) == loopback::DatagramFault::None;
    d.payloadSize = parsed ? reply.size : 0;
    d.wmi = {};
    if (parsed && (reply.command == loopback::InvokeWmiCall || reply.command == loopback::InvokeLedWmiCall)) {
        d.wmi.carried = true;
        char whole[kWmiReply] = {};
        if (reply.size > 0 && reply.size <= kWmiReply) std::memcpy(whole, reply.payload, size_t(reply.size));
        std::memcpy(&d.wmi.function, whole, 4);
        std::memcpy(d.wmi.block.out, whole + 4, sizeof d.wmi.block.out);
    }
    d.service.sendTo(loopback::kDesktopPort, datagram);
    d.manager.getSocket()->receiveDataFromSocket();
    d.service.drain();  // commands the manager sent in answer, if any
    // An HDMI method's result is always shown (its status at least); no
    // other function's is decoded.
    const int f = d.wmi.function;
    const bool hdmiMethod = f >= GET_ADDRESS_ON_HDMI_PORT_ID && f <= CEC_MESSAGE_PASSING_THROUGH;
    if (hdmiMethod ? d.wmi.decoded == 0
                   : d.wmi.decoded != 0 && f != GET_DISPLAY_EMULATION_FOR_SWCTRL && f != PLATFORM_CAPABILITY_REPORT)
        __builtin_trap();
    return 0;
}
