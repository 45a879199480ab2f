// Writing the two lists as the desktop operator; the advanced settings are the service's.
#include <sys/stat.h>

#include <optional>

#include "store_test_support.h"

namespace storetest {
namespace {

const std::string kAdvancedText =
    "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"90\" ApplicationPath=\"/opt/app\" "
    "PlayerFailOverValue=\"0\"/>\n";

class Writes : public StoreTest {};

// The service alone writes the advanced settings (panelapp sends the
// failover switch and the watchdog block to it): a whole, a damaged and a
// missing file are each left as they are by a write and a read here, with
// no default put back and no reboot.
TEST_F(Writes, TheAdvancedSettingsAreNeverWrittenHere) {
    struct Case {
        const char* what;
        std::optional<std::string> file;
        bool read;
    };
    const Case cases[] = {
        {"whole", kAdvancedText, true},
        {"damaged", std::string("<AdvancedSetting EnableWDT=\"yes\"/>"), false},
        {"missing", std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.file)
            put(kAdvanced, *c.file, 0, 0644);
        else
            board().remove(working(kAdvanced));
        Store store;
        AsDesktopUser desktop;
        EXPECT_EQ(store.readXML(XMLFileType::WDT_ADVANCED_SETTING), c.read);
        store.setPlayerFailOverValue(1);
        store.setAdvanceSetting(0, 45);
        EXPECT_FALSE(store.writeXML(XMLFileType::WDT_ADVANCED_SETTING));
        EXPECT_EQ(read(kAdvanced), c.file);
        EXPECT_EQ(reboots(), 0);
    }
    EXPECT_TRUE(logged(QtWarningMsg, "is the service's: not written"));
}

TEST_F(Writes, AServerListIsMadeOnlyWhereTheFolderAllowsIt) {
    board().remove(working(kServerList));
    Store store;
    ServerMonitorStruct server;
    server.serverName = QStringLiteral("10.1.2.3");
    server.key = 1700000000;
    store.setXmlServerData({server});
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.writeXML(XMLFileType::SERVER_MONITOR));  // root's folder
    }
    EXPECT_FALSE(read(kServerList));
    EXPECT_TRUE(logged(QtCriticalMsg, "Error While Reading the File"));

    giveFolderToDesktopUser();
    {
        AsDesktopUser desktop;
        EXPECT_TRUE(store.writeXML(XMLFileType::SERVER_MONITOR));
    }
    const auto st = statOf(working(kServerList));
    EXPECT_EQ(st.st_uid, kDesktopUid);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_NE(read(kServerList).value_or("").find("<ServerName>10.1.2.3</ServerName>"), std::string::npos);
    EXPECT_EQ(reboots(), 0);
}

TEST_F(Writes, ADocumentItsSchemaRefusesLeavesTheFileAsItWas) {
    const auto before = read(kAppList);
    Store store;
    appMonitor::WDTApplicationData bad;
    bad.setName(QString::fromUtf8("bad\x01name"));  // no XML text can hold it
    store.setXmlAppData({bad});
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.writeXML(XMLFileType::WDT_APPLICATION));
    }
    EXPECT_EQ(read(kAppList), before);
    EXPECT_TRUE(logged(QtCriticalMsg, "does not pass its schema"));
    EXPECT_EQ(reboots(), 0);
}

TEST_F(Writes, ListsOfOtherUsersAreNotWrittenAndOursAreOursAlone) {
    Store store;
    appMonitor::WDTApplicationData app(QStringLiteral("player"), QStringLiteral("/opt"));
    store.setXmlAppData({app});

    put(kAppList, "<ArrayOfWdtApplication/>\n", kOtherUid, 0666);
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.writeXML(XMLFileType::WDT_APPLICATION));
    }
    EXPECT_EQ(read(kAppList), "<ArrayOfWdtApplication/>\n");

    put(kAppList, "<ArrayOfWdtApplication/>\n", kDesktopUid, 0666);
    {
        AsDesktopUser desktop;
        EXPECT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
    }
    EXPECT_EQ(statOf(working(kAppList)).st_mode & 07777, 0644u);
    EXPECT_NE(read(kAppList).value_or("").find("<Name>player</Name>"), std::string::npos);
    EXPECT_EQ(reboots(), 0);
}

// A server list may hold a server's user and password: no other local user
// may read it, whether it is read, written or put back (an older install
// made it 0644). The application list stays readable.
TEST_F(Writes, TheServerListIsItsOwnersAlone) {
    const std::string serverList =
        "<ArrayOfServerMonitor>\n <ServerMonitorElement>\n  <ServerName>http://op:secret@10.0.0.5/</ServerName>\n"
        "  <ServerKey>1700000000</ServerKey>\n </ServerMonitorElement>\n</ArrayOfServerMonitor>\n";
    enum class Step { Read, Write, Restore };
    struct Case {
        Step step;
        const std::string& name;
        mode_t before;
        mode_t after;
    };
    const Case cases[] = {{Step::Read, kServerList, 0644, 0600},     {Step::Write, kServerList, 0644, 0600},
                          {Step::Restore, kServerList, 0644, 0600},  {Step::Restore, kServerTemplate, 0644, 0600},
                          {Step::Write, kAppList, 0644, 0644}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " step " + std::to_string(int(c.step)));
        const bool servers = c.name != kAppList;
        const XMLFileType::XML_FILE_TYPE type = servers ? XMLFileType::SERVER_MONITOR : XMLFileType::WDT_APPLICATION;
        put(kServerList, serverList, kDesktopUid, 0644);
        put(kServerTemplate, configText(kServerTemplate), kDesktopUid, 0644);
        put(kAppList, "<ArrayOfWdtApplication/>\n", kDesktopUid, 0644);
        if (c.step == Step::Restore) put(kServerList, "<ArrayOfServerMonitor><Broken/></ArrayOfServerMonitor>\n",
                                         kDesktopUid, 0644);
        Store store;
        AsDesktopUser desktop;
        if (c.step == Step::Write) {
            if (servers) {
                ASSERT_TRUE(store.readXML(type));  // the written list is the one read
            }
            ASSERT_TRUE(store.writeXML(type));
        } else {
            store.readXML(type);
        }
        EXPECT_EQ(statOf(working(c.name)).st_mode & 07777, c.after);
    }
}

TEST_F(Writes, AnInvalidTemplateIsRestoredBeforeTheListIsWritten) {
    put(kAppTemplate, "<WdtApplication><Name>x</Name></WdtApplication>", kDesktopUid);
    const auto list = read(kAppList);
    Store store;
    store.setXmlAppData({appMonitor::WDTApplicationData(QStringLiteral("a"), QStringLiteral("/b"))});
    {
        AsDesktopUser desktop;
        EXPECT_FALSE(store.writeXML(XMLFileType::WDT_APPLICATION));
    }
    EXPECT_EQ(read(kAppTemplate), configText(kAppTemplate));
    EXPECT_EQ(read(kAppList), configText(kAppList));
    EXPECT_EQ(reboots(), 1);
}

}  // namespace
}  // namespace storetest
