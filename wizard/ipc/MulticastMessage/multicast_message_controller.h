// The wizard's discovery listener: owns the receiver thread, turns device
// announcements into KYBData and relays status reports. The listener is
// rebuilt at every return to the wizard's idle state (UpdateSocket).
#pragma once

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThread>

#include "../../kybConfiguration/KYBData.h"
#include "../../playerfailover/kyb_edid_info.h"
#include "common/multicast_receiver.h"
#include "common/paired_info.h"

namespace multicast {

class MulticastMessageController : public QObject {
    Q_OBJECT
public:
    // Distinct devices passed on between two rebuilds: any host on the link
    // can announce, and the table must not grow without bound. Each address
    // holds one key of them, so a host announcing many keys from its own
    // address leaves the rest to the devices.
    static constexpr int kMaxKeysPerRound = 64;
    // Listed keys one address may hold in a round.
    static constexpr int kKeysPerAddress = 4;

    static MulticastMessageController* getInst();

    explicit MulticastMessageController(ReceiverOptions options = {}, QObject* parent = nullptr);
    ~MulticastMessageController() override;

    // Stops the listener thread and starts a fresh one.
    void UpdateSocket();
    // Stops the listener thread for good (the program's end, while the log
    // and the application still stand; the process's instance is a static
    // that would otherwise stop only among the program's statics at exit).
    void stop();

    // The current receiver, for tests: lives on the listener thread.
    MulticastReceiver* receiver() const { return receiver_; }
    const playerfailover::KYBEDIDInfo& ownRecord() const { return edidInfo_; }

signals:
    void notifyKYBInfoChanged(KYBData kyb);
    void signalToSendHBData(PairedInfoStruct status);

public slots:
    void onKYBInfoRecived(const ConfigKYBDetail& detail);
    // A record heard over IPv6 from `source`, left out: one line a round
    // for a device heard only that way.
    void onRecordOverIpv6(const ConfigKYBDetail& detail, const QHostAddress& source);

private:
    void build();

    ReceiverOptions options_;
    playerfailover::KYBEDIDInfo edidInfo_;
    QThread* thread_ = nullptr;
    MulticastReceiver* receiver_ = nullptr;
    // The round's keys: listed ones (from their IPv4 records, the source
    // the address they state) and those heard over IPv6 alone so far, each
    // with the address it came from (an IPv6 record's stated address is the
    // sender's choice). Each kind at most kMaxKeysPerRound; listed keys at
    // most kKeysPerAddress an address, those over IPv6 one a source.
    struct Heard {
        QHostAddress from;
        bool listed = false;
        int overIpv6 = 0;  // IPv6 records while not listed
    };
    QHash<QString, Heard> round_;
    // Takes `key` from `from` into the round as listed or not; false when
    // the kind is full or the address holds its share of keys.
    bool admit(const QString& key, const QHostAddress& from, bool listed);
    // Keys whose announced ports carried bits beyond the two ports, told
    // once a round.
    QSet<QString> oddPortsTold_;
    // Announcements dropped this round: the first one is named, the count
    // written at the rebuild.
    int droppedFull_ = 0;
    int droppedSecondKey_ = 0;
};

}  // namespace multicast
