// guardservice's advanced settings in the program folder as an install lays
// it out: the kept folder is the desktop user's, and a cut file is put right
// from its copy.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <filesystem>

#include "common/settings_file.h"
#include "emu/wdt_device.h"
#include "guardservice_test_support.h"

namespace gstest {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kDesktopUser = 1000;

class SettingsWriteTest : public emu::testing::BoardTest {
protected:
    std::string profile() const override { return "failover"; }
    void SetUp() override {
        BoardTest::SetUp();
        installProgramFolder(board());
        setBiosVersion(board(), "KYBM4.0.02");
    }
    std::string file() const { return programDir() + "/Advanced.settings.xml"; }
    bool said(const std::string& part) const {
        for (const auto& line : serviceLog(board()))
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    static std::string advanced(int enable, int timeout, int failover = 0, const std::string& path = "") {
        return "<AdvancedSetting AlwaysShow=\"0\" EnableWDT=\"" + std::to_string(enable) + "\" TimeOutValue=\"" +
               std::to_string(timeout) + "\" PlayerFailOverValue=\"" + std::to_string(failover) +
               "\" ApplicationPath=\"" + path + "\"/>\n";
    }
};

// A cut tore an earlier build's file (rewritten in place) between its
// sectors after its copy took the new document; the kept folder is the desktop user's (the lists' owner's), with
// links that user planted at the names the service would choose. The
// service keeps the torn document there as a file of its own, follows no
// link, and puts the file right from its copy.
TEST_F(SettingsWriteTest, ATornFileIsKeptInTheDesktopUsersFolderAndPutRightFromItsCopy) {
    const std::string dir = board().root() + programDir();
    const std::string longPath = "/opt/player/" + std::string(700, 'p');
    const QByteArray before = common::sealDocument(QByteArray::fromStdString(advanced(1, 30, 0, longPath)), 4);
    const QByteArray after = common::sealDocument(QByteArray::fromStdString(advanced(1, 45, 0, longPath)), 5);
    QByteArray torn = before;
    for (qsizetype i = 0; i < 512; ++i) torn[i] = after[i];
    ASSERT_NE(torn, after);
    board().writeFile(file(), torn.toStdString(), 0664);
    board().writeFile(file() + ".copy", after.toStdString(), 0664);
    fs::create_directory(dir + "/kept");
    ASSERT_EQ(::chmod((dir + "/kept").c_str(), 0700), 0);
    ASSERT_EQ(::chown((dir + "/kept").c_str(), kDesktopUser, kDesktopUser), 0);
    ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
    board().writeFile("/etc/target", "root's own", 0600);
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 20; ++s) {
        const std::string name = dir + "/kept/Advanced.settings.xml.damaged_" +
                                 now.addSecs(s).toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss")).toStdString() + "_0";
        fs::create_symlink(board().root() + "/etc/target", name);
        ASSERT_EQ(::lchown(name.c_str(), kDesktopUser, kDesktopUser), 0);
    }

    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    const common::SealCheck seal = common::checkSeal(QByteArray::fromStdString(board().readFile(file()).value_or("")));
    EXPECT_EQ(seal.state, common::SealCheck::Whole);
    EXPECT_NE(board().readFile(file()).value_or("").find("TimeOutValue=\"45\""), std::string::npos);
    EXPECT_EQ(board().readFile("/etc/target"), "root's own");
    int keptFiles = 0;
    for (const auto& e : fs::directory_iterator(dir + "/kept")) {
        struct stat st {};
        ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
        if (!S_ISREG(st.st_mode)) continue;
        ++keptFiles;
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(board().readFile(programDir() + "/kept/" + e.path().filename().string()), torn.toStdString());
    }
    EXPECT_EQ(keptFiles, 1);
    struct stat folder {};
    ASSERT_EQ(::stat((dir + "/kept").c_str(), &folder), 0);
    EXPECT_EQ(folder.st_uid, kDesktopUser);
    EXPECT_TRUE(emu::wdt::state(board()).running);
    EXPECT_EQ(emu::wdt::state(board()).timeout, 45u);
    EXPECT_FALSE(said("could not be kept"));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

// The advanced settings' schema cannot be read at the start: the read that
// arms the watchdog has no verdict. It is made once, not tried again on the
// main thread (a check without a verdict would have none a moment later
// either, and each try of a hung one costs seconds of the start): the
// watchdog stays off for the run, the start says so, and the file is left
// as it is.
TEST_F(SettingsWriteTest, AStartWithoutAVerdictOnTheAdvancedSettingsReadsOnceAndSaysTheWatchdogStaysOff) {
    const std::string xsd = board().root() + programDir() + "/config/advanced-settings-schema-definition.xsd";
    board().writeFile(file(), advanced(1, 30), 0664);
    fs::rename(xsd, xsd + ".away");
    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End"));
    fs::rename(xsd + ".away", xsd);
    EXPECT_FALSE(emu::wdt::state(board()).running);
    EXPECT_TRUE(said("the watchdog stays off"));
    int reads = 0;
    for (const auto& line : serviceLog(board()))
        if (line.text.find("could not be read or checked") != std::string::npos) ++reads;
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(board().readFile(file()), advanced(1, 30));
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

// An upgrade: the earlier build's file, sealed, with its lock file and
// second copy beside it. The first start takes it and removes the two;
// root then edits the timeout with sed (the seal left in). The next start
// reads the file as it is: the watchdog runs with the edited timeout, the
// failover value and path stay, nothing is kept aside, no default copy is
// put in and no reboot is asked.
TEST_F(SettingsWriteTest, AnEarlierBuildsSealedFileEditedByHandAfterTheUpgradeIsReadAsItIs) {
    const std::string path = "/opt/player/run";
    const QByteArray sealed = common::sealDocument(QByteArray::fromStdString(advanced(1, 77, 1, path)), 7);
    board().writeFile(file(), sealed.toStdString(), 0664);
    board().writeFile(file() + ".copy", sealed.toStdString(), 0664);
    board().writeFile(file() + ".lock", "", 0660);
    {
        ServiceProcess service(board());
        ASSERT_TRUE(waitForLog(board(), "End"));
        EXPECT_EQ(emu::wdt::state(board()).timeout, 77u);
        service.signal(SIGTERM);
        EXPECT_EQ(service.wait(), 0);
    }
    EXPECT_FALSE(board().readFile(file() + ".copy"));
    EXPECT_FALSE(board().readFile(file() + ".lock"));
    std::string edited = board().readFile(file()).value_or("");
    const auto at = edited.find("TimeOutValue=\"77\"");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, 17, "TimeOutValue=\"90\"");
    ASSERT_EQ(common::checkSeal(QByteArray::fromStdString(edited)).state, common::SealCheck::Torn);
    board().writeFile(file(), edited, 0644);

    ServiceProcess service(board());
    ASSERT_TRUE(waitForLog(board(), "End", 2));
    EXPECT_TRUE(emu::wdt::state(board()).running);
    EXPECT_EQ(emu::wdt::state(board()).timeout, 90u);
    EXPECT_FALSE(said("is torn"));
    EXPECT_EQ(board().readFile(file()), edited);
    if (fs::exists(board().root() + programDir() + "/kept")) {
        for (const auto& e : fs::directory_iterator(board().root() + programDir() + "/kept")) {
            EXPECT_EQ(e.path().filename().string().find("Advanced.settings.xml"), std::string::npos) << e.path();
        }
    }
    int reboots = 0;
    for (const auto& call : board().toolCalls()) reboots += call == std::vector<std::string>{"shutdown", "-r", "+1"};
    EXPECT_EQ(reboots, 0);
    service.signal(SIGTERM);
    EXPECT_EQ(service.wait(), 0);
    EXPECT_FALSE(service.sanitizerReport()) << service.errorOutput();
}

}  // namespace
}  // namespace gstest
