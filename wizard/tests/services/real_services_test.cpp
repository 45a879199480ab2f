// The wizard against three real guardservice processes, each on its own
// emulated failover board in network, mount and UTS namespaces of its own,
// bridged to the wizard's namespace: discovery as the boards stand, the
// listener rebuilt, and commands answered by each device's service.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMap>
#include <QThread>
#include <cstring>
#include <filesystem>
#include <functional>

#include "KybConfigurationHandler.h"
#include "WizardController.h"
#include "common/program_directory.h"
#include "emu/firewall.h"
#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "multicast_message_controller.h"
#include "test_network.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QDeadlineTimer until(patience);
    while (!done()) {
        if (until.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

std::string programDir() { return common::programDirectory().toStdString(); }

// The program folder as an installation leaves it, on a board whose BIOS
// names a player-failover model.
void prepareBoard(const emu::Board& board) {
    board.writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n", 0444);
    const std::string dir = programDir();
    board.mkdirs(dir + "/config");
    for (const auto& e : fs::directory_iterator(SERVICE_CONFIG_DIR))
        fs::copy_file(e.path(), board.root() + dir + "/config/" + e.path().filename().string());
    for (const char* name : {"KybPlayerFailover.xml", "Advanced.settings.xml"})
        fs::copy_file(fs::path(SERVICE_CONFIG_DIR) / name, board.root() + dir + "/" + name);
    emu::firewall::placeScript(board, dir);
}

bool sanitizerReport(const QString& text) {
    return text.contains("ERROR: AddressSanitizer") || text.contains("ERROR: LeakSanitizer") ||
           text.contains("runtime error:");
}

class RealServices : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(net.ready()) << "runs only in a network namespace of its own";
        for (int i = 1; i <= 3; ++i) {
            boards.push_back(emu::createTemporaryBoard("failover"));
            prepareBoard(boards.back());
        }
        // Persistent display emulation on the second board only.
        emu::wmi::update(boards[1], [](emu::wmi::State& s) { s.emulationMode = 3; });
        for (int i = 1; i <= 3; ++i) {
            const std::string error = net.addDevice(i, boards[i - 1], "lobby-" + std::to_string(i),
                                                    {"exec", QString::fromLatin1(GUARDSERVICE)},
                                                    {QStringLiteral("LSAN_OPTIONS=suppressions=") + SERVICE_LSAN_SUPPRESSIONS});
            ASSERT_EQ(error, "") << "device " << i;
        }
    }
    void TearDown() override {
        net.stopAll();
        for (int i = 1; i <= 3; ++i) {
            const QString err = net.errorOutput(i);
            EXPECT_FALSE(sanitizerReport(err)) << "device " << i << ": " << err.toStdString();
        }
    }

    uint32_t ip(int index) const { return wizardnet::deviceAddress(index); }

    wizardnet::TestNetwork net;
    std::vector<emu::Board> boards;
};

TEST_F(RealServices, DiscoveredAsTheBoardsStandAndCommandsAnswered) {
    multicast::MulticastMessageController listener;
    KYBDiscoveryModel model(0, 4);
    QMap<uint32_t, KYBData> latest;
    QObject::connect(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged, &model,
                     &KYBDiscoveryModel::updateKybInfo, Qt::DirectConnection);
    QObject::connect(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged,
                     [&](const KYBData& k) {
                         if (!k.systemName.isEmpty()) latest[k.ip] = k;  // the type-2 ones
                     });

    // As each board stands: the bitmap of its HDMI ports, its emulation mode.
    struct Expected {
        uint32_t ports;
        uint32_t displayMode;
    };
    std::vector<Expected> expected;
    for (const auto& b : boards) {
        const auto s = emu::wmi::state(b);
        expected.push_back({(1u << s.portCount) - 1, s.emulationMode});
    }
    ASSERT_EQ(expected[1].displayMode, 3u);
    const auto standing = [&] {
        for (int i = 1; i <= 3; ++i) {
            const KYBData k = latest.value(ip(i));
            if (k.systemName.isEmpty() || k.ports != expected[i - 1].ports ||
                k.displayMode != expected[i - 1].displayMode)
                return false;
        }
        return true;
    };
    const auto heard = [&] {
        std::string out;
        for (const KYBData& k : latest)
            out += QStringLiteral("\n%1 %2 ports %3 mode %4 state %5 ids %6")
                       .arg(QHostAddress(k.ip).toString(), k.systemName)
                       .arg(k.ports)
                       .arg(k.displayMode)
                       .arg(k.currentState)
                       .arg(k.edidList.size())
                       .toStdString();
        return out;
    };
    ASSERT_TRUE(eventually(standing, 60s)) << "heard:" << heard();
    for (int i = 1; i <= 3; ++i) {
        const KYBData k = latest.value(ip(i));
        EXPECT_EQ(k.key, wizardnet::keyOf(boards[i - 1])) << i;
        EXPECT_EQ(k.systemName, QStringLiteral("lobby-%1").arg(i));
    }
    ASSERT_EQ(model.rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const KYBData& r = model.rows()[row];
        const int i = int(r.ip - wizardnet::deviceAddress(0));
        ASSERT_TRUE(i >= 1 && i <= 3) << r.ip;
        EXPECT_EQ(model.data(model.index(row, 1)).toString(),
                  QStringLiteral("KYB-%1: lobby-%2 (10.201.0.%3)").arg(QChar(u'A' + row)).arg(i).arg(10 + i));
    }

    // The listener rebuilt again and again keeps hearing every device.
    for (int round = 0; round < 3; ++round) {
        listener.UpdateSocket();
        latest.clear();
        ASSERT_TRUE(eventually([&] { return latest.size() == 3; }, 20s)) << "round " << round;
    }

    // A state the device keeps and announces.
    WizardController::getInst()->resetIPCSocket();
    KybConfigurationHandler& h = *KybConfigurationHandler::getInst();
    h.updateKYBState(int(ip(1)), PARTIAL_CONFIG);
    ASSERT_TRUE(eventually([&] { return latest.value(ip(1)).currentState == PARTIAL_CONFIG; }, 30s));

    // The wizard's start, the pair table and its end to every device, each
    // command popped by its own device's answer.
    for (int i = 1; i <= 3; ++i) h.updateKYBState(int(ip(i)), CONFIG_START);
    QList<PairedInfoStruct> pairs(3);
    for (int i = 0; i < 3; ++i) {
        const QByteArray own = wizardnet::keyOf(boards[i]).toLatin1();
        const QByteArray partner = wizardnet::keyOf(boards[(i + 1) % 3]).toLatin1();
        std::memcpy(pairs[i].SelfKybKey, own.constData(), 32);
        std::memcpy(pairs[i].PairedKYBKey, partner.constData(), 32);
    }
    for (int i = 1; i <= 3; ++i) h.UpdateKybPairTableMessage(int(ip(i)), pairs);
    for (int i = 1; i <= 3; ++i) h.updateKYBState(int(ip(i)), CONFIG_END);
    IPCHandler* link = WizardController::getInst()->getHandler();
    ASSERT_EQ(link->queuedCommands().size(), 9);
    ASSERT_TRUE(eventually([&] { return link->queuedCommands().isEmpty(); }, 30s))
        << link->queuedCommands().size() << " commands unanswered";
    EXPECT_EQ(link->retryCount(), 0);

    // The start made the first device's state 0 again.
    latest.clear();
    ASSERT_TRUE(eventually([&] { return latest.contains(ip(1)); }, 20s));
    EXPECT_EQ(latest.value(ip(1)).currentState, 0u);
    // Each device keeps the whole table. The service answers the table when
    // it arrives and stores it on its main thread at the configuration's
    // end, a moment later: read as an operator's next look would.
    const auto tableOf = [&](int i) {
        return boards[i - 1].readFile(programDir() + "/PairedInfoDetails.xml").value_or("");
    };
    const auto lacking = [&](int i) {
        const std::string file = tableOf(i);
        for (int k = 0; k < 3; ++k)
            if (file.find(wizardnet::keyOf(boards[k]).toStdString()) == std::string::npos) return k;
        return -1;
    };
    for (int i = 1; i <= 3; ++i)
        EXPECT_TRUE(eventually([&] { return lacking(i) < 0; }, 30s))
            << "device " << i << " lacks key " << lacking(i) << ": " << tableOf(i);
}

// A device with a second address on its subnet: its service states the
// last one and announces from it, while its answers leave unbound, from
// the route's source (the first). Listed at the second, and its commands
// are answered from the first and taken.
TEST(RealServiceTwoAddresses, AnswersFromTheOtherAddressAreTaken) {
    wizardnet::TestNetwork net;
    ASSERT_TRUE(net.ready()) << "runs only in a network namespace of its own";
    emu::Board board = emu::createTemporaryBoard("failover");
    prepareBoard(board);
    ASSERT_EQ(net.addDevice(1, board, "lobby-1", {"exec", QString::fromLatin1(GUARDSERVICE)},
                            {QStringLiteral("LSAN_OPTIONS=suppressions=") + SERVICE_LSAN_SUPPRESSIONS,
                             QStringLiteral("WIZARD_DEVICE_SECOND_ADDRESS=1")}),
              "");
    const uint32_t stated = wizardnet::deviceAddress(101);  // 10.201.0.111
    multicast::MulticastMessageController listener;
    QMap<uint32_t, KYBData> latest;
    QObject::connect(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged,
                     [&](const KYBData& k) { latest[k.ip] = k; });
    ASSERT_TRUE(eventually([&] { return latest.contains(stated); }, 60s))
        << "heard " << latest.size() << ": " << (latest.isEmpty() ? 0u : latest.firstKey());
    EXPECT_EQ(latest.value(stated).key, wizardnet::keyOf(board));

    WizardController::getInst()->resetIPCSocket();
    KybConfigurationHandler& h = *KybConfigurationHandler::getInst();
    h.updateKYBState(int(stated), CONFIG_START);
    h.updateKYBState(int(stated), PARTIAL_CONFIG);
    IPCHandler* link = WizardController::getInst()->getHandler();
    ASSERT_TRUE(eventually([&] { return link->queuedCommands().isEmpty(); }, 30s))
        << link->queuedCommands().size() << " commands unanswered, " << link->retryCount() << " sends";
    ASSERT_TRUE(eventually([&] { return latest.value(stated).currentState == PARTIAL_CONFIG; }, 30s));
    net.stopAll();
    const QString err = net.errorOutput(1);
    EXPECT_FALSE(sanitizerReport(err)) << err.toStdString();
}

}  // namespace
