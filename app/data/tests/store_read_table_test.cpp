// Every file the store reads, in each state it may be found in at start:
// what the read answers, what it took in, what the file is afterwards and
// whether a reboot was scheduled. A list the store does not read (its
// owner, its mode, a failed read), or reads but will not write (root's, or
// its template others may write), takes away only itself: the start reads
// every other file, the list's note names the file, the cause and the fix
// (never a reinstall, which would put the empty lists over the operator's),
// and nothing writes it in the run.
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "store_test_support.h"

namespace storetest {
namespace {

enum class Found {
    Missing,              // no working file (a list: the list file)
    MissingFolderOurs,    // no working file, the program folder writable by the store
    Empty,                // zero bytes
    Invalid,              // against its schema
    Valid,
    SchemaMissing,        // invalid file, schema gone
    DefaultMissing,       // invalid file, default copy gone
    DefaultInvalid,       // invalid file, default copy broken
    NotOurs,              // a valid file of another local user
    OthersMayWrite,       // a valid list of ours that others may write
};

enum class After { Unchanged, Default, Missing };

struct FileKind {
    Type type;
    std::string name;
    std::string schema;
    uid_t owner;  // as installed or as the service makes it
    mode_t mode;
    std::string valid;
    std::string initialValues;
    std::string validValues;
};

const FileKind& kind(Type type) {
    static const std::vector<FileKind> kinds = {
        {XMLFileType::WDT_APPLICATION, kAppList, kAppListSchema, kDesktopUid, 0644,
         "<ArrayOfWdtApplication>\n <WdtApplication>\n  <Name>player</Name>\n  <Path>/opt/player</Path>\n"
         "  <TimeOutValue>90</TimeOutValue>\n </WdtApplication>\n</ArrayOfWdtApplication>\n",
         "apps=0", "apps=1 player 90"},
        {XMLFileType::WDT_ADVANCED_SETTING, kAdvanced, kAdvancedSchema, 0, 0644,
         "<AdvancedSetting AlwaysShow=\"1\" EnableWDT=\"1\" TimeOutValue=\"90\" ApplicationPath=\"/opt/app\" "
         "PlayerFailOverValue=\"1\"/>\n",
         "0 0 0 -1 ", "1 1 90 1 /opt/app"},
        {XMLFileType::WDT_PLT_DEPENDENCY, kDependency, kDependencySchema, 0, 0644,
         "<PltDependencySetting PlatformCapable=\"1\" DriverPresent=\"1\" PlayerFailoverCapability=\"1\" "
         "IsHardwareLEDSupports=\"0\" ServerMonitorCapability=\"1\" AdvancedSettingCapability=\"1\" AlwaysWDT=\"0\"/>\n",
         "0 0 0 0 0 0 0", "1 1 1 0 1 1 0"},
        {XMLFileType::EDID_SETTING, kEdid, kEdidSchema, 0, 0644,
         "<EDIDInfo>\n <Detail manufacture_name=\"ACME\" EDID=\"e1\"/>\n <Detail manufacture_name=\"Other\" "
         "EDID=\"e2\"/>\n</EDIDInfo>\n",
         "edid=0", "edid=2 e1=ACME"},
        {XMLFileType::KYB_STATE, kState, kStateSchema, 0, 0644,
         "<KybConfigurationSetting CurrentKybDisplayState=\"3\" CurrentKybState=\"6\" ConfigStatus=\"1\"/>\n",
         "-1 -1 0", "3 6 1"},
        {XMLFileType::PAIRED_INFO, kPaired, kPairedSchema, 0, 0644,
         "<ConfiguredKYBKeysDetails>\n <PairedKYBsDetailTag SelfKybKey=\"aaaa\" PairedKYBKey=\"bbbb\"/>\n"
         "</ConfiguredKYBKeysDetails>\n",
         "paired=0", "paired=1 aaaa bbbb"},
        {XMLFileType::SERVER_MONITOR, kServerList, kServerListSchema, kDesktopUid, 0600,
         "<ArrayOfServerMonitor>\n <ServerMonitorElement>\n  <ServerName>10.0.0.5</ServerName>\n"
         "  <ServerKey>1700000000</ServerKey>\n </ServerMonitorElement>\n</ArrayOfServerMonitor>\n",
         "servers=0", "servers=1 10.0.0.5 1700000000"},
    };
    for (const auto& k : kinds)
        if (k.type == type) return k;
    throw std::logic_error("no such kind");
}

std::string values(Store& s, Type type) {
    std::ostringstream out;
    switch (type) {
    case XMLFileType::WDT_APPLICATION: {
        auto apps = s.getXMLAppData();
        out << "apps=" << apps.size();
        if (!apps.isEmpty()) out << " " << apps[0].getName().toStdString() << " " << apps[0].getTimeOutValue();
        break;
    }
    case XMLFileType::WDT_ADVANCED_SETTING: {
        const int* a = s.getAdvanceSetting();
        out << a[0] << " " << a[1] << " " << a[2] << " " << s.getPlayerFailOverValue() << " "
            << s.getAppPath().toStdString();
        break;
    }
    case XMLFileType::WDT_PLT_DEPENDENCY:
        out << s.getPltDependencySetting() << " " << s.getDrvDependencySetting() << " " << s.getPlayerFailoverSettings()
            << " " << s.getIsHardwareLEDSupport() << " " << s.getIsServerMonitorSupport() << " "
            << s.getAdvanceSettingSupport() << " " << s.getAlwaysWDTEnable();
        break;
    case XMLFileType::EDID_SETTING: {
        auto map = s.getEdidMap();
        out << "edid=" << map.size();
        if (map.contains("e1")) out << " e1=" << map.value("e1").toStdString();
        break;
    }
    case XMLFileType::KYB_STATE:
        out << s.getDisplayMessage() << " " << s.getCurrentState() << " " << s.getConfigToolState();
        break;
    case XMLFileType::PAIRED_INFO: {
        auto paired = s.getConfiguredPairedInfoSaved();
        out << "paired=" << paired.size();
        if (!paired.isEmpty()) out << " " << paired[0].SelfKybKey << " " << paired[0].PairedKYBKey;
        break;
    }
    case XMLFileType::SERVER_MONITOR: {
        auto servers = s.getXMLServerData();
        out << "servers=" << servers.size();
        if (!servers.isEmpty()) out << " " << servers[0].serverName.toStdString() << " " << servers[0].key;
        break;
    }
    default: break;
    }
    return out.str();
}

struct Row {
    Type type;
    Found found;
    bool answer;
    bool validValues;  // else the values stay initial
    After after;
    int reboots;
};

std::ostream& operator<<(std::ostream& os, const Row& r) {
    static const char* names[] = {"Missing",       "MissingFolderOurs", "Empty",          "Invalid", "Valid",
                                  "SchemaMissing", "DefaultMissing",    "DefaultInvalid", "NotOurs", "OthersMayWrite"};
    return os << "type" << static_cast<int>(r.type) << "_" << names[static_cast<int>(r.found)];
}

class StoreReadTable : public StoreTest, public ::testing::WithParamInterface<Row> {};

TEST_P(StoreReadTable, AnswerValuesFileAndReboots) {
    const Row& row = GetParam();
    const FileKind& k = kind(row.type);
    const std::string invalid = "<Unexpected/>\n";
    // No second copy beside a list here: what a damaged list gets without a
    // sound one (store_list_copy_test reads it from one).
    if (row.type == XMLFileType::WDT_APPLICATION || row.type == XMLFileType::SERVER_MONITOR)
        board().remove(working(k.name + ".copy"));
    switch (row.found) {
    case Found::Missing: board().remove(working(k.name)); break;
    case Found::MissingFolderOurs:
        board().remove(working(k.name));
        giveFolderToDesktopUser();
        break;
    case Found::Empty: put(k.name, "", k.owner, k.mode); break;
    case Found::Invalid: put(k.name, invalid, k.owner, k.mode); break;
    case Found::Valid: put(k.name, k.valid, k.owner, k.mode); break;
    case Found::SchemaMissing:
        put(k.name, invalid, k.owner, k.mode);
        board().remove(config(k.schema));
        break;
    case Found::DefaultMissing:
        put(k.name, invalid, k.owner, k.mode);
        board().remove(config(k.name));
        break;
    case Found::DefaultInvalid:
        put(k.name, invalid, k.owner, k.mode);
        board().writeFile(config(k.name), "<Broken");
        break;
    case Found::NotOurs: put(k.name, k.valid, kOtherUid, k.mode); break;
    case Found::OthersMayWrite: put(k.name, k.valid, k.owner, 0666); break;
    }
    const auto before = read(k.name);
    const bool list = row.type == XMLFileType::WDT_APPLICATION || row.type == XMLFileType::SERVER_MONITOR;
    const std::string templateName = row.type == XMLFileType::WDT_APPLICATION ? kAppTemplate : kServerTemplate;
    const auto templateBefore = list ? read(templateName) : std::nullopt;

    Store store;
    bool answer = false;
    {
        AsDesktopUser desktop;
        answer = store.readXML(row.type);
    }
    EXPECT_EQ(answer, row.answer);
    EXPECT_EQ(values(store, row.type), row.validValues ? k.validValues : k.initialValues);
    switch (row.after) {
    case After::Unchanged: EXPECT_EQ(read(k.name), before); break;
    case After::Missing: EXPECT_FALSE(read(k.name)); break;
    case After::Default:
        EXPECT_EQ(read(k.name), configText(k.name));
        if (row.found == Found::MissingFolderOurs) {
            EXPECT_EQ(statOf(working(k.name)).st_uid, kDesktopUid);
            EXPECT_EQ(statOf(working(k.name)).st_mode & 07777, k.mode);
        }
        break;
    }
    if (list) {
        EXPECT_EQ(read(templateName), row.after == After::Default ? configText(templateName) : *templateBefore);
    }
    EXPECT_EQ(reboots(), row.reboots);
    if (row.reboots == 0 && row.after != After::Unchanged && row.found != Found::Missing)
        ADD_FAILURE() << "a changed file without a reboot";
}

std::vector<Row> rows() {
    std::vector<Row> r;
    for (Type t : {XMLFileType::WDT_APPLICATION, XMLFileType::SERVER_MONITOR}) {
        r.push_back({t, Found::Missing, false, false, After::Missing, 0});  // the folder is root's
        r.push_back({t, Found::MissingFolderOurs, false, false, After::Default, 1});
        r.push_back({t, Found::Empty, false, false, After::Default, 1});
        r.push_back({t, Found::Invalid, false, false, After::Default, 1});
        r.push_back({t, Found::Valid, true, true, After::Unchanged, 0});
        r.push_back({t, Found::SchemaMissing, false, false, After::Unchanged, 0});
        r.push_back({t, Found::DefaultMissing, false, false, After::Unchanged, 0});
        r.push_back({t, Found::DefaultInvalid, false, false, After::Unchanged, 0});
        r.push_back({t, Found::NotOurs, false, false, After::Unchanged, 0});
        r.push_back({t, Found::OthersMayWrite, false, false, After::Unchanged, 0});
    }
    // The service's files, the advanced settings too (their one writer is
    // the service): read only, never repaired here.
    const Type a = XMLFileType::WDT_ADVANCED_SETTING;
    r.push_back({a, Found::MissingFolderOurs, false, false, After::Unchanged, 0});
    r.push_back({a, Found::DefaultMissing, false, false, After::Unchanged, 0});
    r.push_back({a, Found::DefaultInvalid, false, false, After::Unchanged, 0});
    for (Type t : {XMLFileType::WDT_ADVANCED_SETTING, XMLFileType::WDT_PLT_DEPENDENCY, XMLFileType::EDID_SETTING,
                   XMLFileType::KYB_STATE, XMLFileType::PAIRED_INFO}) {
        r.push_back({t, Found::Missing, false, false, After::Missing, 0});
        r.push_back({t, Found::Empty, false, false, After::Unchanged, 0});
        r.push_back({t, Found::Invalid, false, false, After::Unchanged, 0});
        r.push_back({t, Found::Valid, true, true, After::Unchanged, 0});
        r.push_back({t, Found::SchemaMissing, false, false, After::Unchanged, 0});
        r.push_back({t, Found::NotOurs, false, false, After::Unchanged, 0});
    }
    return r;
}

INSTANTIATE_TEST_SUITE_P(Files, StoreReadTable, ::testing::ValuesIn(rows()),
                         [](const ::testing::TestParamInfo<Row>& info) {
                             std::ostringstream name;
                             name << info.param;
                             return name.str();
                         });

// The process's kind of store: every file read when it is made.
struct StartedStore : Store {
    StartedStore() { readSettingsFiles(); }
};

const std::string kApps =
    "<ArrayOfWdtApplication>\n <WdtApplication>\n  <Name>player</Name>\n  <Path>/opt/player</Path>\n"
    " </WdtApplication>\n</ArrayOfWdtApplication>\n";
const std::string kServers =
    "<ArrayOfServerMonitor>\n <ServerMonitorElement>\n  <ServerName>10.0.0.5</ServerName>\n"
    "  <ServerKey>1700000000</ServerKey>\n </ServerMonitorElement>\n</ArrayOfServerMonitor>\n";

class UnreadList : public StoreTest {
protected:
    void SetUp() override {
        StoreTest::SetUp();
        layOut();
    }
    // The files as the start finds them when all is well.
    void layOut() const {
        put(kDependency, "<PltDependencySetting PlatformCapable=\"1\" ServerMonitorCapability=\"1\"/>\n");
        put(kAppList, kApps, kDesktopUid, 0644);
        put(kServerList, kServers, kDesktopUid, 0600);
        board().remove(working(kAppList + ".copy"));
        board().remove(working(kServerList + ".copy"));
        lay(kAppTemplate, kDesktopUid, kDesktopGid, 0644);
    }
    void lay(const std::string& name, uid_t owner, gid_t group, mode_t mode) const {
        const std::string file = board().root() + working(name);
        ASSERT_EQ(::chown(file.c_str(), owner, group), 0);
        ASSERT_EQ(::chmod(file.c_str(), mode), 0);
    }
    static int entries(Store& store, Type type) {
        return static_cast<int>(type == XMLFileType::WDT_APPLICATION ? store.getXMLAppData().size()
                                                                      : store.getXMLServerData().size());
    }
    static void addOne(Store& store, Type type) {
        if (type == XMLFileType::WDT_APPLICATION) {
            auto apps = store.getXMLAppData();
            apps.append(appMonitor::WDTApplicationData(QStringLiteral("added"), QStringLiteral("/opt/added")));
            store.setXmlAppData(apps);
        } else {
            auto servers = store.getXMLServerData();
            ServerMonitorStruct added;
            added.serverName = QStringLiteral("10.0.0.9");
            servers.append(added);
            store.setXmlServerData(servers);
        }
    }
};

struct Case {
    const char* what;
    std::string file;  // the file laid out so
    uid_t owner;
    gid_t group;
    mode_t mode;
    Type type;          // the list it takes away
    bool read;          // the list is read (shown, watched), only its saves refused
    std::string cause;  // in the note, after the file
    std::string fix;    // in the note, before the file's path
};

TEST_F(UnreadList, OneListLeftOutAloneWithItsFileCauseAndFixAndNeverWritten) {
    const Type apps = XMLFileType::WDT_APPLICATION, servers = XMLFileType::SERVER_MONITOR;
    const Case cases[] = {
        // An editor or an umask of 002 leaves it so: its group may write it.
        {"the application list at 0664, its owner's", kAppList, kDesktopUid, kDesktopGid, 0664, apps, false,
         "has mode 0664: users other than its owner may write it", "chmod 644 "},
        {"the server list at 0660", kServerList, kDesktopUid, kDesktopGid, 0660, servers, false,
         "has mode 0660: users other than its owner may write it", "chmod 600 "},
        {"the server list restored by root at 0600", kServerList, 0, 0, 0600, servers, false,
         "cannot be read by this program's user (uid 4242): Permission denied (errno 13); it belongs to root with "
         "mode 0600",
         "as root, chown 4242 "},
        {"the entry template at 0664", kAppTemplate, kDesktopUid, kDesktopGid, 0664, apps, true,
         "has mode 0664: users other than its owner may write it (the list's entry template)",
         "chmod 644 "},
        {"the application list restored by root at 0644", kAppList, 0, 0, 0644, apps, true,
         "belongs to root with mode 0644: this program's user (uid 4242) may read it but not write it",
         "as root, chown 4242 "},
        {"the application list of another user", kAppList, kOtherUid, kOtherUid, 0644, apps, false,
         "belongs to uid 4343, not to root or this program's user (uid 4242)", "as root, chown 4242 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        layOut();
        lay(c.file, c.owner, c.group, c.mode);
        const Type other = c.type == apps ? servers : apps;
        const std::string listName = c.type == apps ? kAppList : kServerList;
        const std::string listBefore = read(listName).value_or("");
        const std::string fileBefore = read(c.file).value_or("");
        const QString path = QString::fromStdString(working(c.file));
        {
            AsDesktopUser desktop;
            StartedStore store;

            // The rest of the start: the flags and the other list.
            EXPECT_EQ(store.getPltDependencySetting(), 1);
            EXPECT_EQ(entries(store, other), 1);
            EXPECT_TRUE(store.fileNote(other).isEmpty()) << store.fileNote(other).toStdString();
            // This list: read or not, and its note.
            EXPECT_EQ(entries(store, c.type), c.read ? 1 : 0);
            const QString note = store.fileNote(c.type);
            EXPECT_TRUE(note.startsWith(QStringLiteral("%1: %2 %3.").arg(c.read ? "Not savable" : "Not read", path,
                                                                          QString::fromStdString(c.cause))))
                << note.toStdString();
            EXPECT_TRUE(note.contains(" To mend it: ")) << note.toStdString();
            EXPECT_TRUE(note.contains(QString::fromStdString(c.fix) + path)) << note.toStdString();
            EXPECT_TRUE(note.endsWith(", then start panelapp again.")) << note.toStdString();
            EXPECT_FALSE(note.contains("install", Qt::CaseInsensitive)) << note.toStdString();

            // A save of it is refused in the note's words; the other list saves.
            addOne(store, c.type);
            EXPECT_FALSE(store.writeXML(c.type));
            EXPECT_EQ(store.whyNotSaved(), note);
            addOne(store, other);
            EXPECT_TRUE(store.writeXML(other)) << store.whyNotSaved().toStdString();
        }
        // Nothing wrote the list or the file at fault.
        EXPECT_EQ(read(listName).value_or(""), listBefore);
        EXPECT_EQ(read(c.file).value_or(""), fileBefore);
        EXPECT_EQ(statOf(working(c.file)).st_mode & 07777, c.mode);
        EXPECT_EQ(reboots(), 0);
    }
}

// An entry template torn (a power cut in an editor's write, or a template
// of another build) or missing holds none of the operator's entries: the
// list is read, shown and watched, and only its saves are refused. Nothing
// is put back over the list and no reboot is asked.
TEST_F(UnreadList, ATornOrMissingTemplateLeavesItsListReadAndOnlyNotSavable) {
    for (const Type type : {XMLFileType::WDT_APPLICATION, XMLFileType::SERVER_MONITOR})
        for (const bool missing : {false, true}) {
            const bool apps = type == XMLFileType::WDT_APPLICATION;
            SCOPED_TRACE(std::string(apps ? "applications" : "servers") + (missing ? ", template missing" : ", torn"));
            put(kAppTemplate, configText(kAppTemplate), kDesktopUid, 0644);
            put(kServerTemplate, configText(kServerTemplate), kDesktopUid, 0600);
            layOut();
            const std::string templateName = apps ? kAppTemplate : kServerTemplate;
            const std::string whole = configText(templateName);
            if (missing)
                board().remove(working(templateName));
            else
                put(templateName, whole.substr(0, whole.size() / 2), kDesktopUid, apps ? 0644 : 0600);
            const std::string listName = apps ? kAppList : kServerList;
            const std::string listBefore = read(listName).value_or("");
            const std::string templateBefore = read(templateName).value_or("");
            const QString path = QString::fromStdString(working(templateName));
            {
                AsDesktopUser desktop;
                StartedStore store;
                EXPECT_EQ(entries(store, type), 1);
                const QString note = store.fileNote(type);
                EXPECT_TRUE(note.startsWith(
                    QStringLiteral("Not savable: %1 %2")
                        .arg(path, missing ? "cannot be looked at: No such file" : "does not pass its schema")))
                    << note.toStdString();
                EXPECT_FALSE(note.contains("install", Qt::CaseInsensitive)) << note.toStdString();
                addOne(store, type);
                EXPECT_FALSE(store.writeXML(type));
                EXPECT_EQ(store.whyNotSaved(), note);
            }
            EXPECT_EQ(read(listName).value_or(""), listBefore);
            EXPECT_EQ(read(templateName).value_or(""), templateBefore);
            EXPECT_EQ(reboots(), 0);
        }
}

}  // namespace
}  // namespace storetest
