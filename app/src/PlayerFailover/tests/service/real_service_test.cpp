// The page against the real guardservice: the service a child of the test
// on an emulated failover board with an Ethernet address (inside
// boardemu-nsrun: its own network namespace, so the fixed ports are the
// test's), the page with the program's own link, store and network monitor
// as an unprivileged user, and a wizard-link client speaking to port 9088.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLabel>
#include <QThread>
#include <cstring>
#include <filesystem>

#include "DeviceKey.h"
#include "board_fixture.h"
#include "DiagramCards.h"
#include "FailoverCustomWidget.h"
#include "FailoverSettings.h"
#include "FailoverTopRightWidget.h"
#include "TeskSwitch.h"
#include "common/kyb_ip_address.h"
#include "common/settings_file.h"
#include "emu/net_tools.h"
#include "emu/profiles.h"
#include "emu/wmi_device.h"
#include "failover_test_support.h"
#include "guardservice_test_support.h"
#include "platform/files.h"
#include "platform/process.h"
#include "program_folder.h"
#include "servicemanager.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr uid_t kNobody = 65534;

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds patience = 30s) {
    const auto until = std::chrono::steady_clock::now() + patience;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

bool ipTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{"ip"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = platform::spawnAndCapture(argv, {});
    if (!r.ok()) ADD_FAILURE() << "ip: " << r.errorOutput;
    return r.ok();
}

std::vector<char> pairTable(const QList<PairedInfoStruct>& pairs) {
    std::vector<char> bytes(size_t(pairs.size()) * sizeof(PairedInfoStruct));
    std::memcpy(bytes.data(), pairs.constData(), bytes.size());
    return bytes;
}

// The desktop user as on a board: a member of the desktop group, which
// the shared settings files' lock files are handed to.
struct AsNobody {
    AsNobody() {
        const gid_t groups[] = {common::desktopGroup()};
        if (::setgroups(1, groups) != 0 || ::setresgid(-1, kNobody, -1) != 0 || ::setresuid(-1, kNobody, -1) != 0)
            ADD_FAILURE() << "no uid 65534 in the desktop group";
    }
    ~AsNobody() {
        if (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, 0, -1) != 0 || ::setgroups(0, nullptr) != 0) std::abort();
    }
};

}  // namespace

TEST(FailoverPageRealService, ConfigurationCablingPairTableAndReset) {
    ASSERT_TRUE(ipctest::inPrivateNetworkNamespace()) << "run under boardemu-nsrun";
    const auto board = emu::createTemporaryBoard("failover");
    board.activate();
    gstest::setBiosVersion(board, "KYBM1.0.12");
    gstest::installProgramFolder(board);
    panelapp::emulated::placeProgramFolder(board, kNobody, kNobody);
    gstest::writeAdvanced(board, 0, 0, 60, 0);
    // This device's Ethernet port, in the test's own network namespace.
    ASSERT_TRUE(emu::nettools::allowRealToolsHere(board));
    // (A veth pair: both ends up give the port its carrier.)
    ASSERT_TRUE(ipTool({"link", "add", "enp1s0", "type", "veth", "peer", "name", "cable0"}));
    ASSERT_TRUE(ipTool({"addr", "add", "10.204.0.5/24", "dev", "enp1s0"}));
    ASSERT_TRUE(ipTool({"link", "set", "cable0", "up"}));
    ASSERT_TRUE(ipTool({"link", "set", "enp1s0", "up"}));
    ASSERT_TRUE(eventually([] { return playerfailover::KYBIPAddress().getIP() == 0x0ACC0005; }, 5s));
    // The unprivileged user reaches the tree and the emulator's state as a
    // desktop process would on a board.
    emu::testing::openTreeToOtherUsers(board.root());

    gstest::ServiceProcess service(board);
    auto wizard = gstest::wizardEnd();
    ASSERT_TRUE(gstest::wizardLinkUp(*wizard)) << service.errorOutput();
    int32_t sequence = 1;
    auto command = [&](uint32_t function, const std::vector<char>& payload) {
        wizard->send(int32_t(function), payload, ++sequence);
        ASSERT_TRUE(wizard->waitFor(int32_t(function)));  // answered before it acts
    };

    {
        AsNobody nobody;
        auto* link = servicemanager::getInst();
        auto page = std::make_unique<FailoverCustomWidget>();
        auto head = std::make_unique<FailoverTopRightWidget>();
        failovertest::wireLikeFrame(page.get(), head.get(), playerfailover::FailoverSettings::store(), link);
        page->resize(1280, 646);
        page->show();
        const QString ownKey = playerfailover::GenCurrentKybKey();
        ASSERT_EQ(ownKey.size(), 32);
        ASSERT_EQ(page->getStackedWidgetIndex(), 0);

        // The wizard starts on this device, while a reader (any local user
        // may open the file) holds a lock on the advanced settings: the
        // service, their one writer, stores failover on all the same, and the
        // page shows what the file holds once the service has answered.
        platform::UniqueFd reader(
            ::open((board.root() + gstest::programDir() + "/Advanced.settings.xml").c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_TRUE(reader.valid());
        ASSERT_EQ(::flock(reader.get(), LOCK_SH), 0);
        QList<std::pair<int, bool>> answers;
        QObject::connect(link, &servicemanager::notifyPlayerFailoverSettingSaved, page.get(),
                         [&](int value, bool saved) { answers.append({value, saved}); });
        command(0x90000006, gstest::intPayload(8));
        ASSERT_TRUE(eventually([&] { return page->getStackedWidgetIndex() == 1 && !answers.isEmpty(); }));
        EXPECT_EQ(answers.first(), (std::pair<int, bool>{1, true}));
        EXPECT_TRUE(head->enableSwitch()->isChecked());
        EXPECT_FALSE(head->enableSwitch()->isEnabled());
        const auto stored = board.readFile(gstest::programDir() + "/Advanced.settings.xml").value_or("");
        EXPECT_NE(stored.find("PlayerFailOverValue=\"1\""), std::string::npos) << stored;
        reader.reset();

        // Port 1 unplugged (no source on its input): the cabling message
        // stays until it is plugged. The service has seen the change once
        // it read port 2's pins after it (ports are taken from that answer)
        // and went on to its next call.
        emu::wmi::update(board, [](emu::wmi::State& s) { s.ports[0].hpdIn = false; });
        emu::wmi::clearRequests(board);
        const auto portsRead = [&] {
            const auto calls = emu::wmi::requests(board);
            for (size_t i = 0; i + 1 < calls.size(); ++i)
                if (calls[i].code == emu::wmi::requestCode(emu::wmi::kHotPlug) && calls[i].block[0] == 2) return true;
            return false;
        };
        ASSERT_TRUE(eventually(portsRead, 60s)) << "the service never read its ports again";
        command(0x90000001, gstest::intPayload(0));
        ASSERT_TRUE(eventually([&] { return page->messageOverlay()->isVisible(); }));
        EXPECT_EQ(page->messageOverlay()->messageLabel()->text(), "Connect HDMI1 Of KYB");
        emu::wmi::update(board, [](emu::wmi::State& s) { s.ports[0].hpdIn = true; });
        EXPECT_TRUE(eventually([&] { return !page->messageOverlay()->isVisible(); }, 60s));

        // The pair table of this device and a foreign one, then 9 and 6.
        const QByteArray foreign(32, 'e');
        command(0x90000009, pairTable({failovertest::entry(ownKey.toLatin1(), foreign),
                                       failovertest::entry(foreign, ownKey.toLatin1())}));
        command(0x90000006, gstest::intPayload(9));
        command(0x90000006, gstest::intPayload(6));
        ASSERT_TRUE(eventually([&] { return page->getStackedWidgetIndex() == 2; }));
        ASSERT_EQ(page->deviceCards().size(), 2);
        EXPECT_EQ(playerfailover::ownKeyOf(page->pairedList()[0]), ownKey);
        EXPECT_TRUE(page->deviceCards()[0]->deviceInfo()->hostLabel()->isVisible());
        const auto light = [&](int i) { return page->deviceCards()[i]->deviceInfo()->indicator()->status(); };
        EXPECT_TRUE(eventually([&] { return light(0) == 1 && light(1) == 2; }))
            << "lights " << light(0) << " " << light(1);
        EXPECT_EQ(page->deviceCards()[0]->deviceInfo()->ipLabel()->text(), "10.204.0.5");

        // Reset: set-up view, failover off in the file and at the service,
        // read once the service has answered the page's 0 (it answers after
        // its write).
        answers.clear();
        command(0x90000006, gstest::intPayload(10));
        ASSERT_TRUE(eventually([&] { return page->getStackedWidgetIndex() == 0 && !answers.isEmpty(); }));
        EXPECT_EQ(answers.first(), (std::pair<int, bool>{0, true}));
        EXPECT_FALSE(head->enableSwitch()->isChecked());
    }
    const auto advanced = board.readFile(gstest::programDir() + "/Advanced.settings.xml").value_or("");
    EXPECT_NE(advanced.find("PlayerFailOverValue=\"0\""), std::string::npos) << advanced;
    EXPECT_TRUE(gstest::waitForLog(board, "Player Failover disabled from Application")) << service.errorOutput();
    service.signal(SIGTERM);
    service.wait();
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}
