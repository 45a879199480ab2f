// The wizard link's real objects in the test's own network namespace: a
// virtual Ethernet interface at 10.0.0.5 gives the device its address, and
// wizard ends of the test's own on 127.0.0.x:9089.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QThread>
#include <optional>
#include <string>
#include <vector>

#include "ConfigToolSocket.h"
#include "loopback_test_support.h"

namespace wiztest {

inline constexpr uint32_t kOwnAddress = 0x0A000005;  // 10.0.0.5

// Makes the dummy interface once, after checking that this process is in a
// namespace of its own (only "lo" seen). False when either fails.
bool makeOwnAddress();

// A wizard on `ip`: receives on ip:9089 and sends to 127.0.0.1:9088 from ip.
class Wizard : public looptest::UdpPeer {
public:
    explicit Wizard(const char* ip);
    bool send(const QByteArray& datagram) const;

private:
    std::string ip_;
};

// A wizard command datagram whose size field says `size`.
QByteArray rawCommand(int32_t id, int32_t sequence, int32_t size, const QByteArray& payload);
inline QByteArray command(int32_t id, int32_t sequence, const QByteArray& payload = {}) {
    return rawCommand(id, sequence, int32_t(payload.size()), payload);
}
// An answer as the device at 10.0.0.5 sends it.
QByteArray answer(int32_t id, int32_t sequence, const QByteArray& payload);

// The loopback link plus the wizard socket on its own thread, wired as in
// the service; the receiver's actions noted with the thread they ran on.
class WizardLink {
public:
    WizardLink();
    ~WizardLink();

    looptest::Link link;
    QThread thread;
    ipc::ConfigToolSocket* socket;
    std::vector<std::string> events;
    bool actionsOnMainThread = true;
    // Actions that ran with no settings-write pass open: each could write
    // its files on its own.
    int actionsOutsideAWritePass = 0;
    // Runs the event loop until `count` events were noted (about 2 s at most).
    bool waitForEvents(size_t count);

private:
    void note(std::string event);
};

}  // namespace wiztest
