// The application and server lists: their values read from one file each,
// written back from the templates, and every written file against its schema.
#include <QDomDocument>
#include <cstring>

#include "list_rewrite_support.h"
#include "store_test_support.h"

namespace storetest {
namespace {

using appMonitor::WDTApplicationData;

// A name of two-byte characters as long in UTF-8 as asked (odd: one ASCII letter more).
QString nameOfBytes(int bytes) {
    // Each U+00E9 takes two bytes in UTF-8, so 511 gives 255 of them plus one "n" (510 + 1), 512
    // gives exactly 256, and 513 gives 256 plus "n".
    QString s(bytes / 2, QChar(0x00E9));
    if (bytes % 2) s += QLatin1Char('n');
    return s;
}

// The inner text goes in unescaped, so callers must pass well-formed XML.
std::string entry(const std::string& inner) { return " <WdtApplication>" + inner + "</WdtApplication>\n"; }

// Reading the written file with Qt's own parser, apart from the store's reader, keeps a mistake
// shared by the store's reader and writer from hiding itself.
class Lists : public StoreTest {
protected:
    // The list file's entries as the writer made them, by element name.
    static std::vector<QMap<QString, QString>> entries(const std::string& text, const QString& entryName) {
        QDomDocument doc;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        // Text that does not parse leaves a null root, the loop makes no pass, and the caller's
        // size check then stops the test.
        EXPECT_TRUE(static_cast<bool>(doc.setContent(QByteArray::fromStdString(text))));
        std::vector<QMap<QString, QString>> out;
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            EXPECT_EQ(e.tagName(), entryName);
            QMap<QString, QString> values;
            // A repeated element replaces the earlier value in the map, so the size of the result
            // counts distinct element names, not elements.
            for (QDomElement v = e.firstChildElement(); !v.isNull(); v = v.nextSiblingElement())
                values.insert(v.tagName(), v.text());
            out.push_back(values);
        }
        return out;
    }
};

TEST_F(Lists, ApplicationValuesReadAndWrittenBack) {
    // Three lengths around the name field's limit, counted in UTF-8 bytes and not in characters:
    // 512 still fits, 513 does not.
    const std::string n511 = nameOfBytes(511).toStdString(), n512 = nameOfBytes(512).toStdString(),
                      n513 = nameOfBytes(513).toStdString();
    put(kAppList,
        "<ArrayOfWdtApplication>\n" +
            entry("<Name>" + n511 + "</Name><TimeOutValue>30</TimeOutValue><MonitoringEnabled>TRUE</MonitoringEnabled>"
                  "<State>RUNNING</State><IsValidationEnabled>yes</IsValidationEnabled>") +
            entry("<Name>" + n512 + "</Name><TimeOutValue>500</TimeOutValue><State>Running</State>"
                  "<_previousState>NOT_RESPONDING</_previousState><FailureMax>3</FailureMax>") +
            entry("<Name>" + n513 + "</Name><TimeOutValue>abc</TimeOutValue><LedMonitoringEnabled>false"
                  "</LedMonitoringEnabled><FirstFailureFlag>false</FirstFailureFlag><Path>/opt/four</Path>") +
            entry("<Name>four</Name><FailureCount>2</FailureCount><MonitoringEnabled>false</MonitoringEnabled>") +
            entry("<Name>five</Name><State>NOT_MONITORING</State>") + "</ArrayOfWdtApplication>\n",
        kDesktopUid);
    Store store;
    // In force until the test ends, so the read, the rewrite and the second read all run under it;
    // the list was put in place for that user's uid beforehand.
    AsDesktopUser desktop;
    ASSERT_TRUE(store.readXML(XMLFileType::WDT_APPLICATION));
    const auto apps = store.getXMLAppData();
    ASSERT_EQ(apps.size(), 5);
    EXPECT_EQ(apps[0].getName(), nameOfBytes(511));
    // The file says 30 and 60 is held; in the next entry 500 becomes 300. Text that is no number,
    // like the third entry's "abc", gives 60 as well.
    EXPECT_EQ(apps[0].getTimeOutValue(), 60);
    EXPECT_FALSE(apps[0].getMonitoringEnabled());  // "TRUE" is not "true"
    EXPECT_EQ(apps[0].getState(), RUNNING);
    EXPECT_EQ(apps[1].getName(), nameOfBytes(512));
    EXPECT_EQ(apps[1].getTimeOutValue(), 300);
    EXPECT_EQ(apps[1].getState(), NOT_RUNNING);  // "Running" is no state text
    EXPECT_EQ(apps[1].getPreviousState(), NOT_RESPONDING);
    EXPECT_EQ(apps[1].getFailureMax(), 3);
    // Only the name is lost: the entry stays in the list, and its other values are still read, as
    // the path below shows.
    EXPECT_EQ(apps[2].getName(), QString());  // longer than its field
    EXPECT_EQ(apps[2].getTimeOutValue(), 60);
    EXPECT_FALSE(apps[2].getLedMonitoringEnabled());
    EXPECT_FALSE(apps[2].getFirstFailure());
    EXPECT_EQ(apps[2].getPath(), QStringLiteral("/opt/four"));
    EXPECT_EQ(apps[3].getFailureCount(), 2);
    EXPECT_TRUE(apps[3].getLedMonitoringEnabled());  // absent: on
    EXPECT_EQ(apps[4].getState(), NOT_MONITORING);

    // The store writes what it holds, not what it found, so the corrected values replace those in
    // the file.
    ASSERT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
    const std::string written = read(kAppList).value_or("");
    EXPECT_TRUE(passesSchema(kAppListSchema, written)) << written;
    const auto out = entries(written, QStringLiteral("WdtApplication"));
    ASSERT_EQ(out.size(), 5u);
    // The third name is expected empty. The map also answers an absent key with an empty string,
    // so it is the element count below that would show a missing Name.
    const QStringList names = {nameOfBytes(511), nameOfBytes(512), QString(), "four", "five"};
    for (size_t i = 0; i < out.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i].value("Name"), names[int(i)]);
        // Every entry carries the template's elements, this one as the template has it.
        EXPECT_EQ(out[i].value("IsValidationEnabled"), QStringLiteral("false"));
        // The fifth entry came in with two elements and leaves with 11 like the others. The first
        // entry's "yes" for validation is not carried over either.
        EXPECT_EQ(out[i].size(), 11);
    }
    EXPECT_EQ(out[0].value("TimeOutValue"), "60");
    EXPECT_EQ(out[0].value("MonitoringEnabled"), "false");
    EXPECT_EQ(out[0].value("State"), "RUNNING");
    EXPECT_EQ(out[1].value("TimeOutValue"), "300");
    EXPECT_EQ(out[1].value("_previousState"), "NOT_RESPONDING");
    EXPECT_EQ(out[4].value("State"), "NOT_MONITORING");
    // What was written reads back the same.
    Store again;
    ASSERT_TRUE(again.readXML(XMLFileType::WDT_APPLICATION));
    ASSERT_EQ(again.getXMLAppData().size(), 5);
    // Compares the whole structure byte by byte, padding and unused bytes included, so two stores
    // must fill even those alike.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(std::memcmp(again.getXMLAppData()[i].getApp(), store.getXMLAppData()[i].getApp(),
                              sizeof(Wdt_Application)),
                  0)
            << i;
    EXPECT_EQ(reboots(), 0);
}

TEST_F(Lists, ServerValuesReadAndWrittenBack) {
    put(kServerList,
        "<ArrayOfServerMonitor>\n"
        " <ServerMonitorElement><ServerName>www.example.org</ServerName><RefreshIntervalValue>abc"
        "</RefreshIntervalValue><ServerMonitoringEnabled>true</ServerMonitoringEnabled><ServerKey>5000000000"
        "</ServerKey></ServerMonitorElement>\n"
        " <ServerMonitorElement><ServerName>10.0.0.7:8080</ServerName><ServerMonitoringEnabled>2"
        "</ServerMonitoringEnabled></ServerMonitorElement>\n"
        "</ArrayOfServerMonitor>\n",
        kDesktopUid);
    Store store;
    AsDesktopUser desktop;
    ASSERT_TRUE(store.readXML(XMLFileType::SERVER_MONITOR));
    auto servers = store.getXMLServerData();
    ASSERT_EQ(servers.size(), 2);
    // Unreadable text gives 0 here, while an absent element gives 60 (second server). Application
    // time-outs differ: there "abc" gives 60.
    EXPECT_EQ(servers[0].refreshInterval, 0);  // not a number
    EXPECT_FALSE(servers[0].monitoringEnabled);  // "true" is no number
    // Above 4294967296, so a key cut to 32 bits would come back as 705032704.
    EXPECT_EQ(servers[0].key, 5000000000LL);
    EXPECT_EQ(servers[1].refreshInterval, 60);  // absent
    // The file says "2": a number other than 1 also counts as on, and it is written back as "1"
    // below.
    EXPECT_TRUE(servers[1].monitoringEnabled);
    EXPECT_EQ(servers[1].key, 0);
    // The input has no elements for these fields, so the values checked are those the reader sets
    // itself.
    for (const auto& s : servers) {
        EXPECT_EQ(s.state, NOT_CONFIRMED);
        EXPECT_TRUE(s.spareFlag);
        EXPECT_EQ(s.countdown, 0);
        EXPECT_TRUE(s.correspondingLed.isEmpty());
    }

    ASSERT_TRUE(store.writeXML(XMLFileType::SERVER_MONITOR));
    const std::string written = read(kServerList).value_or("");
    EXPECT_TRUE(passesSchema(kServerListSchema, written)) << written;
    const auto out = entries(written, QStringLiteral("ServerMonitorElement"));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].value("ServerName"), "www.example.org");
    EXPECT_EQ(out[0].value("ServerKey"), "5000000000");
    EXPECT_EQ(out[0].value("ServerMonitoringEnabled"), "0");
    EXPECT_EQ(out[1].value("ServerMonitoringEnabled"), "1");
    EXPECT_EQ(out[1].value("RefreshIntervalValue"), "60");
    EXPECT_EQ(out[1].value("IsValidationEnabled"), "false");
}

TEST_F(Lists, EmptyListsRoundTripWithoutARestore) {
    Store store;
    AsDesktopUser desktop;
    // Each list gets one entry first, so the empty write has to replace real content and not just
    // create a file.
    WDTApplicationData one;
    one.setName(QStringLiteral("one"));
    store.setXmlAppData({one});
    ServerMonitorStruct server;
    server.serverName = QStringLiteral("10.0.0.1");
    store.setXmlServerData({server});
    ASSERT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
    ASSERT_TRUE(store.writeXML(XMLFileType::SERVER_MONITOR));

    store.setXmlAppData({});
    store.setXmlServerData({});
    ASSERT_TRUE(store.writeXML(XMLFileType::WDT_APPLICATION));
    ASSERT_TRUE(store.writeXML(XMLFileType::SERVER_MONITOR));
    EXPECT_EQ(bodyOf(read(kAppList).value_or("")), "<ArrayOfWdtApplication/>\n");
    EXPECT_EQ(bodyOf(read(kServerList).value_or("")), "<ArrayOfServerMonitor/>\n");
    // Taken whole, after the last write and before the second store reads, so any rewrite by that
    // read shows up below.
    const auto written = read(kAppList);

    Store again;
    // False here means that no entries were found, not that the file is damaged: it must stay as
    // it is, with no default put over it and no reboot.
    EXPECT_FALSE(again.readXML(XMLFileType::WDT_APPLICATION));  // nothing in it
    EXPECT_FALSE(again.readXML(XMLFileType::SERVER_MONITOR));
    EXPECT_TRUE(again.getXMLAppData().isEmpty());
    EXPECT_EQ(read(kAppList), written);
    EXPECT_EQ(reboots(), 0);
}

TEST_F(Lists, ValueTexts) {
    Store store;
    // A starting text that no state has, so a conversion that leaves its output alone can be told
    // from one that writes to it.
    QString text = QStringLiteral("kept");
    store.convertStateToString(static_cast<APPLICATION_STATE>(7), text);
    EXPECT_EQ(text, "kept");
    store.convertStateToString(NOT_RESPONDING, text);
    EXPECT_EQ(text, "NOT_RESPONDING");
    APPLICATION_STATE state = RUNNING;
    // The match is case-sensitive, and an unknown text leaves the state as it was; starting from
    // RUNNING makes a wrong match visible.
    store.convertStringToState(state, QStringLiteral("not_running"));
    EXPECT_EQ(state, RUNNING);
    store.convertStringToState(state, QStringLiteral("NOT_RUNNING"));
    EXPECT_EQ(state, NOT_RUNNING);
    store.convertBoolToString(text, false);
    EXPECT_EQ(text, "false");
    EXPECT_TRUE(store.convertStringToBool(QStringLiteral("true")));
    // Only the word counts here, unlike the server list's monitoring flag, which is read as a
    // number and takes "true" as off.
    EXPECT_FALSE(store.convertStringToBool(QStringLiteral("1")));
}

}  // namespace
}  // namespace storetest
