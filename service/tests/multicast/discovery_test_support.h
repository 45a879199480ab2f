// Discovery on the failover board with sources of the test's own: a
// current record the test sets, one Ethernet interface whose address the
// test sets, a fixed host name, captured datagrams and a deaf receiver.
#pragma once

#include <QHostAddress>
#include <QObject>
#include <QSet>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "common/kyb_announcement.h"
#include "multicast_message_controller.h"

namespace discoverytest {

// What the sender sent and how long it paused, in order.
class CaptureSink : public multicast::DatagramSink {
public:
    struct Log {
        std::mutex mutex;
        std::vector<QByteArray> sent;
    };
    explicit CaptureSink(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    quint16 bind(uint32_t) override { return 0; }
    void send(const QByteArray& d) override {
        std::lock_guard<std::mutex> lock(log_->mutex);
        log_->sent.push_back(d);
    }
    void close() override {}

private:
    std::shared_ptr<Log> log_;
};

class CountingPairing : public multicast::PairingRefresh {
public:
    void kybIpRefresh() override { ++calls; }
    QSet<QByteArray> pairedKeys() const override {
        std::lock_guard<std::mutex> lock(mutex);
        return paired;
    }
    void setPaired(QSet<QByteArray> keys) {
        std::lock_guard<std::mutex> lock(mutex);
        paired = std::move(keys);
    }
    std::atomic<int> calls{0};

private:
    mutable std::mutex mutex;
    QSet<QByteArray> paired;
};

ConfigKYBDetail peer(uint32_t ip, char keyChar, QList<QString> ids = {});

class DiscoveryTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override;
    void TearDown() override;

    multicast::DiscoveryDeps deps();
    multicast::MulticastMessageController& make();
    multicast::MulticastMessageController& ctl() { return *controller_; }
    // Every list signal as "list n" (with the list's size), every
    // IncorrectConnection as "incorrect".
    std::vector<std::string> takeEvents();
    std::vector<uint32_t> listIps() const;
    ConfigKYBDetail own();

    std::shared_ptr<std::mutex> currentMutex = std::make_shared<std::mutex>();
    std::shared_ptr<ConfigKYBDetail> current = std::make_shared<ConfigKYBDetail>();
    std::shared_ptr<std::atomic<uint32_t>> ip = std::make_shared<std::atomic<uint32_t>>(0x0A000005);
    std::shared_ptr<std::atomic<qint64>> now = std::make_shared<std::atomic<qint64>>(1000);
    std::shared_ptr<CaptureSink::Log> sent = std::make_shared<CaptureSink::Log>();
    std::shared_ptr<CountingPairing> pairing = std::make_shared<CountingPairing>();

private:
    std::unique_ptr<multicast::MulticastMessageController> controller_;
    std::mutex eventsMutex_;
    std::vector<std::string> events_;
};

}  // namespace discoverytest
