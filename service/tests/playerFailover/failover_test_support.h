// The failover classes on the failover board with the real controllers
// around them: the WMI controller (real method layer over the emulated
// device), discovery (captured datagrams, deaf receiver; peers are put in
// as if heard), the heartbeat controller (on loopback, checks by hand), the
// paired-status notices, the settings store of the test's own, and the
// pairing controller, failover switch and port manager under test. Every
// signal the service's wiring would carry onward is recorded as one line.
#pragma once

#include <QStringList>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "heartbeat_controller.h"
#include "hdmi_port_manager.h"
#include "kyb_pairing_controller.h"
#include "log_test_support.h"
#include "multicast_message_controller.h"
#include "player_failover_controller.h"
#include "send_hb_down_notification.h"
#include "wmi_controller_test_support.h"

namespace failovertest {

// Keys of the devices in the tables: A is this device.
QString keyA();
QString keyB();
QString keyC();
inline constexpr uint32_t kIpA = 0x0AC80001;
inline constexpr uint32_t kIpB = 0x0AC80002;
inline constexpr uint32_t kIpC = 0x0AC80003;

PairedInfoStruct pair(const QString& self, const QString& partner);
ConfigKYBDetail device(const QString& key, uint32_t ip, int displayMode);
QString keyOf(const char* field);

class FailoverTest : public wmitest::WmiControllerTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The controllers, made in the service's order (the pairing controller
    // reads the stored pair table as it is made).
    void makeControllers();
    // As discovery hears the device.
    void hear(const ConfigKYBDetail& device);
    // Runs the event loop until cond or a bounded number of rounds.
    bool waitFor(const std::function<bool()>& cond);
    void storePairTable(const QList<PairedInfoStruct>& table);
    // Port bits into the WMI controller's record through hot-plug reads.
    // Set on the device; read once the controllers exist.
    void setPorts(bool port1, bool port2);
    void readPorts();

    // Recorded lines, oldest first; take() empties them.
    std::vector<std::string> take();
    std::vector<std::string> events;

    std::chrono::milliseconds retry{20};  // the port checks' retry interval
    std::shared_ptr<WmiC::WmiController> wmiShared;
    std::unique_ptr<multicast::MulticastMessageController> discovery;
    std::unique_ptr<heartbeat::HeartBeatController> heartbeat;
    std::unique_ptr<SendHBDownNotification> notices;
    std::unique_ptr<playerfailover::KYBPairingController> pairing;
    std::unique_ptr<playerfailover::PlayerFailoverController> failover;
    std::unique_ptr<HDMIPortManager> ports;
    std::unique_ptr<LogCapture> log;

private:
    playerfailover::OwnRecordSources sources();
    void record(std::string line);
};

}  // namespace failovertest
