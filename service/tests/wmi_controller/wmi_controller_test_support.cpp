/*
 * Builds a controller over the emulated device and turns the device's request record into method
 * and port pairs that tests can compare. SetUp() lays down the BIOS text, the failover settings
 * and fresh LED data before a test calls make(), which wires the fixture's store, clock and fakes
 * into the controller. The cycle helpers need that controller, so make() has to come first.
 */
#include "wmi_controller_test_support.h"

#include <ostream>

#include "common/wmi_method_ids.h"
#include "kyb_wmi_hdmi_lib.h"
#include "wmi/led_data.h"

namespace wmitest {

void PrintTo(const Seen& s, std::ostream* os) { *os << s.method << "/" << s.port; }

void WmiControllerTest::SetUp() {
    StoreTest::SetUp();
    board().writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n");
    writeWorking(XMLFileType::KYB_PLAYER_FAILOVER, defaultText(XMLFileType::KYB_PLAYER_FAILOVER));
    *LEDData::getInst() = LEDData();
}

void WmiControllerTest::TearDown() {
    // The controller goes first: it holds a pointer to the store and uses the device, which is
    // closed next, before the board is torn down.
    controller_.reset();
    close_wmi_device();
    StoreTest::TearDown();
}

WmiC::WmiController& WmiControllerTest::make() {
    controller_.reset();
    WmiC::WmiControllerDeps deps;
    storetest::Store* s = &store;
    deps.methods = std::make_shared<KybWmiMethods>(nullptr, [s] { return s->getPlayerFailoverCapableList(); });
    deps.settings = &store;
    deps.modelCheck = model;
    deps.peers = peers;
    deps.clock = clock;
    // netUp is read at each call, so a test can take the network away after the controller is
    // built.
    deps.interfaces = [this] {
        playerfailover::NetInterface eth;
        eth.name = "enp1s0";
        eth.index = 2;
        eth.type = QNetworkInterface::Ethernet;
        eth.flags = QNetworkInterface::IsUp | QNetworkInterface::IsRunning | QNetworkInterface::CanMulticast;
        eth.ipv4 = {QHostAddress(QStringLiteral("192.0.2.10"))};
        return netUp ? QList<playerfailover::NetInterface>{eth} : QList<playerfailover::NetInterface>{};
    };
    controller_ = std::make_unique<WmiC::WmiController>(std::move(deps));
    // Requests sent during construction are dropped, so seen() starts empty for the test.
    emu::wmi::clearRequests(board());
    return *controller_;
}

void WmiControllerTest::cycles(int n) {
    for (int i = 0; i < n; ++i) controller_->invokeWmiCallFromQueue();
}

void WmiControllerTest::cycleUntilRead(int port) {
    for (int i = 0; i < 10; ++i) {
        const size_t before = seen().size();
        controller_->invokeWmiCallFromQueue();
        const auto now = seen();
        // The count must have grown: a cycle that sends nothing would otherwise match a read of
        // the same port left from an earlier cycle.
        if (now.size() > before && now.back() == Seen{GET_HPD_IN_OUT_PIN_STATE_ON_HDMI_PORT_ID, port}) return;
    }
    ADD_FAILURE() << "no hot-plug read of port " << port << " in 10 cycles";
}

std::vector<Seen> WmiControllerTest::seen() const {
    static const std::pair<unsigned, int> kMethods[] = {
        {emu::wmi::kAddress, 201},       {emu::wmi::kEdid, 202},          {emu::wmi::kHotPlug, 203},
        {emu::wmi::kPortProperty, 204},  {emu::wmi::kSetPower, 205},      {emu::wmi::kGetPower, 206},
        {emu::wmi::kSwitchDisplay, 207}, {emu::wmi::kAudioVolume, 208},   {emu::wmi::kCecMessage, 209},
        {emu::wmi::kEmulationMode, 501}, {emu::wmi::kGetEmulationSw, 505}, {emu::wmi::kSetEmulationSw, 506},
        {emu::wmi::kCapabilityReport, 601}, {emu::wmi::kQeldControlMode, 604}, {emu::wmi::kLedQuery, 101},
        {emu::wmi::kLedUpdate, 102},
    };
    std::vector<Seen> out;
    for (const auto& call : emu::wmi::requests(board())) {
        int method = -1;
        for (const auto& [nr, id] : kMethods)
            if (call.code == emu::wmi::requestCode(nr)) method = id;
        // The block of 102 is LED data, so its first byte is no port and 0 is reported. A request
        // code outside the table shows up as method -1.
        out.push_back({method, method == 102 ? 0 : call.block[0]});
    }
    return out;
}

void WmiControllerTest::setHpdIn(int port, bool in) const {
    // Ports count from 1 and the array from 0: port 2 is ports[1].
    emu::wmi::update(board(), [&](emu::wmi::State& s) { s.ports[port - 1].hpdIn = in; });
}

}  // namespace wmitest
