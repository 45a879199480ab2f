// Announces the device: type 2 and type 1 every cycle once it has an
// address, and the paired-heartbeat status in the configured states. The
// send loop holds the sender's thread until the live flag is cleared.
#pragma once

#include <QObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "common/kyb_detail.h"
#include "common/net_interfaces.h"
#include "common/paired_info.h"
#include "discovery_deps.h"

namespace multicast {

struct SenderOptions {
    std::chrono::milliseconds step{500};
    std::function<QString()> hostName;           // empty: the kernel's
    playerfailover::InterfaceSource interfaces;  // empty: KYBIPAddress's default
};

class MulticastSender : public QObject {
    Q_OBJECT

public:
    explicit MulticastSender(QObject* parent = nullptr);
    MulticastSender(std::unique_ptr<DatagramSink> sink, SenderOptions options, QObject* parent = nullptr);
    ~MulticastSender() override;

    void setHeartBeatStatus(const PairedInfoStruct& status);
    void setThreadlive(bool live);
    bool threadLive() const;
    // Turns of the send loop so far (each looks at the own record once):
    // lets a test see the loop ran before it says nothing went out.
    std::uint64_t turns() const { return turns_.load(); }
    // Rebinds to the device's current address.
    void pubBindIPOnNetworkChange();

    void multicastDataToPhase2Devices();  // type 1
    void multicastDataToPhase3Devices();  // type 2
    void multicastHBData();               // type 3, when a status was stored

public slots:
    void sendDatagram();
    void SetKYBInfo(ConfigKYBDetail kyb);
    void slotConfigState(int state);

private:
    // Sleeps one step; false when the live flag was cleared meanwhile.
    bool pause();
    void sendDevice(int type);

    std::unique_ptr<DatagramSink> sink_;
    SenderOptions options_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    ConfigKYBDetail own_;
    PairedInfoStruct heartbeat_;
    int gatingState_ = 0;
    bool live_ = false;
    std::atomic<std::uint64_t> turns_{0};
};

}  // namespace multicast
