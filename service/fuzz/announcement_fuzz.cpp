// Discovery under arbitrary announcements: the datagram goes through the
// receiver's decoder (types 1 to 3; only 1 and 2 carry a device record)
// and each record it hands on through the service's list merge, into a
// list that has room and into one that is full. Merging the same record
// again must change nothing, and no list may grow past its bound.
#include <QList>
#include <cstring>

#include "common/kyb_announcement.h"
#include "common/multicast_receiver.h"
#include "fuzz_target.h"
#include "kyb_list_merge.h"
#include "qt_harness.h"

namespace {

constexpr uint32_t kOwnIp = 0x0ac80001;
constexpr int kMaxOthers = 3;

ConfigKYBDetail device(char key, uint32_t ip, QList<QString> ids) {
    ConfigKYBDetail d;
    d.ip = ip;
    d.ports = 1;
    d.displayMode = 3;
    d.currentState = 6;
    multicast::setTextField(d.key, sizeof d.key, QByteArray(32, key));
    multicast::setHostNameField(d, QStringLiteral("device-%1").arg(QChar(key)));
    d.edidList = std::move(ids);
    return d;
}

// The own record (still without an address in one list) and the others.
QList<ConfigKYBDetail> startList(bool full, bool ownAddressless) {
    QList<ConfigKYBDetail> list{device('a', ownAddressless ? 0 : kOwnIp, {QStringLiteral("DEL-4242-primary")})};
    list.append(device('b', 0x0ac80002, {QStringLiteral("DEL-4243"), QStringLiteral("SAM-7")}));
    if (full)
        for (char k = 'c'; list.size() <= kMaxOthers; ++k) list.append(device(k, 0x0ac80000u + uint32_t(k), {}));
    return list;
}

void merge(QList<ConfigKYBDetail> list, const ConfigKYBDetail& r) {
    const QByteArray ownKey(32, 'a');
    const qsizetype before = list.size();
    const auto first = multicast::mergeKybRecord(list, r, ownKey, kMaxOthers);
    if (list.size() > qMax<qsizetype>(before, kMaxOthers + 1)) __builtin_trap();
    if (first.action == multicast::MergeOutcome::Appended && list.size() != before + 1) __builtin_trap();
    const QList<ConfigKYBDetail> after = list;
    const auto again = multicast::mergeKybRecord(list, r, ownKey, kMaxOthers);
    if (again.listChanged() || list.size() != after.size()) __builtin_trap();
}

struct Listener {
    const emu::Board& board = qtfuzz::harnessBoard();
    multicast::MulticastReceiver receiver{multicast::ReceiverOptions{false, 0}, [] { return qint64(0); }};
    int records = 0;

    Listener() {
        receiver.SetKYBIp(device('a', kOwnIp, {}));
        QObject::connect(&receiver, &multicast::MulticastReceiver::notifyKYBInfoRecived,
                         [this](const ConfigKYBDetail& r) {
                             ++records;
                             // The text fields end inside their arrays.
                             if (r.key[kKybKeyLength] != '\0' || r.systemName[kKybKeyLength] != '\0') __builtin_trap();
                             if (r.ip == kOwnIp) __builtin_trap();
                             for (bool full : {false, true})
                                 for (bool addressless : {false, true}) merge(startList(full, addressless), r);
                         });
    }
    static Listener& instance() {
        static Listener* l = new Listener;  // kept to the end of the process
        return *l;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Listener& l = Listener::instance();
    l.records = 0;
    const QByteArray datagram = qtfuzz::datagramOf(data, size);
    l.receiver.parseMulticastMessage(datagram);
    // Types 1 and 2 of their header's length give a record, nothing else does.
    const bool record = multicast::parseAnnouncement(datagram, kOwnIp).has_value();
    if (l.records != (record ? 1 : 0)) __builtin_trap();
    return 0;
}
