// The fake device's rules against a real guardservice on an emulated
// failover board: one command script to both, the same answers and notices
// and, after each step, the same announced state, ports and display mode.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QHostAddress>
#include <QMap>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "KybConfigurationHandler.h"
#include "WizardController.h"
#include "common/program_directory.h"
#include "common/wizard_link_header.h"
#include "emu/firewall.h"
#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "log_test_support.h"
#include "multicast_message_controller.h"
#include "test_network.h"
#include "wizard_test_support.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The condition is tested before the deadline, so one that comes true during the last wait still
// counts. Events run on this thread between tests, which lets queued signals and socket input
// reach the objects that done() looks at.
bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience) {
    QDeadlineTimer until(patience);
    while (!done()) {
        if (until.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Fills the board's tree before the service starts on it. Call it once per fresh board: copy_file
// throws when the target already exists.
void prepareBoard(const emu::Board& board) {
    board.writeFile("/sys/class/dmi/id/bios_version", "KYBM1.0.12\n", 0444);
    const std::string dir = common::programDirectory().toStdString();
    board.mkdirs(dir + "/config");
    for (const auto& e : fs::directory_iterator(SERVICE_CONFIG_DIR))
        fs::copy_file(e.path(), board.root() + dir + "/config/" + e.path().filename().string());
    // These two files are needed beside the config folder as well as inside it.
    for (const char* name : {"KybPlayerFailover.xml", "Advanced.settings.xml"})
        fs::copy_file(fs::path(SERVICE_CONFIG_DIR) / name, board.root() + dir + "/" + name);
    emu::firewall::placeScript(board, dir);
}

struct Step {
    const char* what;  // "state N" or "port N"
    int value;
};

// Brings the fake to the board's standing first, then sends each command to both devices and
// compares what they announce. Port notices and pair table refusals are compared after the script,
// from the log and from the controller's signal.
TEST(FakeDeviceRules, MatchARealService) {
    // The fake binds while this namespace has only its loopback link.
    ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace());
    wizardtest::FakeDevice fake("127.0.0.2");
    ASSERT_TRUE(fake.ready());
    wizardnet::TestNetwork net;
    ASSERT_TRUE(net.ready()) << "runs only in a network namespace of its own";
    emu::Board board = emu::createTemporaryBoard("failover");
    prepareBoard(board);
    ASSERT_EQ(net.addDevice(1, board, "lobby-1", {"exec", QString::fromLatin1(GUARDSERVICE)},
                            {QStringLiteral("LSAN_OPTIONS=suppressions=") + SERVICE_LSAN_SUPPRESSIONS}),
              "");
    const uint32_t real = wizardnet::deviceAddress(1);
    const auto standing = emu::wmi::state(board);
    // The fake takes its ports and display mode from the emulated board: with two ports, (1 << 2)
    // - 1 gives bitmap 3. Its key differs from the service's, which is why the comparison below
    // leaves keys out.
    fake.playDevice("0123456789abcdef0123456789abcdef", "fake", (1 << standing.portCount) - 1,
                    standing.emulationMode, {}, 200ms, 1s);

    multicast::MulticastMessageController listener;
    // The newest record from each address replaces the one before.
    QMap<uint32_t, KYBData> latest;
    QObject::connect(&listener, &multicast::MulticastMessageController::notifyKYBInfoChanged,
                     [&](const KYBData& k) { latest[k.ip] = k; });
    // False until both devices have been heard, so an empty map never counts as agreement.
    const auto same = [&] {
        if (!latest.contains(real) || !latest.contains(fake.ip())) return false;
        const KYBData a = latest.value(real), b = latest.value(fake.ip());
        return a.currentState == b.currentState && a.ports == b.ports && a.displayMode == b.displayMode;
    };
    // Text for failure messages. A device not heard yet appears with the values of a default-built
    // record.
    const auto both = [&] {
        const KYBData a = latest.value(real), b = latest.value(fake.ip());
        return QStringLiteral("service: state %1 ports %2 mode %3; fake: state %4 ports %5 mode %6")
            .arg(a.currentState).arg(a.ports).arg(a.displayMode)
            .arg(b.currentState).arg(b.ports).arg(b.displayMode).toStdString();
    };
    // The long wait covers the service's start. Both must agree before the script runs, or a
    // difference in the first step could not be put down to its command.
    ASSERT_TRUE(eventually(same, 60s)) << both();

    WizardController::getInst()->resetIPCSocket();
    LogCapture log;
    const std::vector<Step> script{{"state", 8}, {"port", 0}, {"state", 3}, {"port", 1}, {"state", 5},
                                   {"state", 9}, {"state", 6}, {"state", 1}, {"state", 10}};
    // Each step starts from the state the previous one left, so the order of the script is part of
    // the test.
    for (const Step& s : script) {
        for (uint32_t ip : {real, fake.ip()}) {
            IPCHandler* link = WizardController::getInst()->getHandler();
            if (QByteArray(s.what) == "state")
                link->sendMessageToUpdateState(int(ip), QELD_STATE(s.value));
            else
                link->sendMessageToManageKYBHDMIPort(int(ip), PortType(s.value));
        }
        IPCHandler* link = WizardController::getInst()->getHandler();
        // An empty queue means that both devices have answered; the zero retry count below shows
        // that neither needed a second send.
        ASSERT_TRUE(eventually([&] { return link->queuedCommands().isEmpty(); }, 20s)) << s.what << " " << s.value;
        EXPECT_EQ(link->retryCount(), 0);
        // Drops the records heard before the answers. Without this, two old announcements that
        // agreed with each other would pass the step at once.
        latest.clear();
        ASSERT_TRUE(eventually(same, 20s)) << s.what << " " << s.value << ": " << both();
    }
    // The port notices each sent of its own (sequence id 0; the script's
    // first command may carry 0 too), in order.
    const auto notices = [&](uint32_t ip) {
        QStringList out;
        const QString from = QStringLiteral("Received P2P Message from [%1] Function ID[").arg(QHostAddress(ip).toString());
        for (const QString& l : log.lines()) {
            // The function id is the eight characters right after the prefix. The filter keeps
            // three notice ids, so answers to the script's commands that end in the same sequence
            // id are left out.
            const QString id = l.mid(from.size(), 8);
            if (l.startsWith(from) && l.endsWith("Seq ID[0]") && QStringList{"90000002", "90000004", "90000005"}.contains(id))
                out << id;
        }
        return out;
    };
    // Notices may arrive after the last announcement, so the service's two are awaited before the
    // lists are compared.
    ASSERT_TRUE(eventually([&] { return notices(real).size() >= 2; }, 20s)) << notices(real).join(", ").toStdString();
    EXPECT_EQ(notices(real), notices(fake.ip()));
    EXPECT_EQ(notices(fake.ip()), (QStringList{"90000005", "90000002"}));

    // Pair tables: both take one of two device keys and refuse (status 0)
    // one whose partner key has another form.
    QSignalSpy refused(WizardController::getInst(), &WizardController::notifyKYBRefused);
    // Both partner strings have 32 characters, so the second is refused for its form and not for
    // its length.
    for (const char* partner : {"fedcba9876543210fedcba9876543210", "HALL-0001-not-a-hex-machine-key!"}) {
        // Zeroed first, since the copies below fill only the two keys and write no terminator.
        PairedInfoStruct entry{};
        std::memcpy(entry.SelfKybKey, "0123456789abcdef0123456789abcdef", kKybKeyLength);
        std::memcpy(entry.PairedKYBKey, partner, kKybKeyLength);
        for (uint32_t ip : {real, fake.ip()})
            WizardController::getInst()->getHandler()->SendKybPairTableMessageToService(int(ip), {entry});
        IPCHandler* link = WizardController::getInst()->getHandler();
        ASSERT_TRUE(eventually([&] { return link->queuedCommands().isEmpty(); }, 20s)) << partner;
    }
    // Counts both rounds together: two refusals in all, with the two different senders checked
    // below, leave none for the valid table.
    ASSERT_EQ(refused.count(), 2);
    QList<int> refusers;
    for (const auto& r : refused) {
        refusers << r[0].toInt();
        EXPECT_EQ(r[1].toInt(), int(wizard::ManagePairedInfo));
    }
    // The refusals come in whichever order the devices answer, so both lists are sorted before
    // they are compared.
    std::sort(refusers.begin(), refusers.end());
    QList<int> devices{int(real), int(fake.ip())};
    std::sort(devices.begin(), devices.end());
    EXPECT_EQ(refusers, devices);
    EXPECT_EQ(fake.pairTable.size(), 76);  // the first table, kept
    net.stopAll();
}

}  // namespace
