/*
 * Runs the settings store against a board file tree and checks both the values its calls return
 * and the exact bytes left in config.xml. A test usually seeds the file, calls typed setters and
 * getters or their by-name counterparts, then reads the file back. In these calls 1 means done, 0
 * means the element or document could not be used, and -1 means the arguments were refused.
 * Seeding has to come before the first library call, because asking for the path of a missing file
 * creates it.
 */
#include "config/config_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "boardio_fixture.h"
#include "fwsetup/setup_password.h"

namespace {

using namespace boardio;
using boardio::testing::BoardioTest;
using boardio::testing::kConfigFile;

// This is the form of a newly created file, with no newline after the closing tag: 21 + 1 + 8 + 1
// + 9 = 40 bytes. A rewritten file differs, as it ends in two newlines.
const std::string kEmpty = "<?xml version=\"1.0\"?>\n<Config>\n</Config>";

class ConfigStore : public BoardioTest {
protected:
    // An absent file reads as a marker that no document can equal, so a comparison fails with a
    // clear message instead of touching an empty optional.
    std::string config() const { return board().readFile(kConfigFile).value_or("<missing>"); }
    void writeConfig(const std::string& body) const { board().writeFile(kConfigFile, body); }
    // A config.xml whose <Config> holds the given children.
    void writeChildren(const std::string& children) const {
        writeConfig("<?xml version=\"1.0\"?>\n<Config>\n" + children + "\n</Config>");
    }
};

TEST_F(ConfigStore, AMissingFileIsCreatedAsTheEmptyDocument) {
    EXPECT_EQ(kEmpty.size(), 40u);
    // The path lookup itself creates the file, so it has to run before the contents are compared.
    EXPECT_EQ(ConfigFilePathFor("config.xml"), kConfigFile);
    EXPECT_EQ(config(), kEmpty);
    EXPECT_EQ(ConfigFilePathFor("modelConfig.xml"), "/usr/lib/Brivanta/modelConfig.xml");
    EXPECT_EQ(board().readFile("/usr/lib/Brivanta/modelConfig.xml"), kEmpty);
    // Any other name is config.xml once its path is fixed.
    EXPECT_EQ(ConfigFilePathFor("other.xml"), kConfigFile);
}

TEST_F(ConfigStore, WithoutTheProgramFolderTheFilesLieBesideTheLibrary) {
    // Removing the folder forces the fallback: the library finds its own mapping in the process
    // map and uses the folder of that path. The lines around it (another program, an unnamed
    // mapping, the tab before [stack]) must not be picked.
    board().remove("/usr/lib/Brivanta");
    board().mkdirs("/run/opt/x/lib");
    board().writeFile("/proc/self/maps",
                      "55d0c0a00000-55d0c0a02000 r--p 00000000 08:01 1234   /usr/bin/boardlinkd\n"
                      "7f1c2a000000-7f1c2a010000 r-xp 00000000 08:01 5678   /run/opt/x/lib/libboardio.so.1\n"
                      "7f1c2b000000-7f1c2b001000 rw-p 00000000 00:00 0 \n"
                      "7ffd4e5f0000-7ffd4e611000 rw-p 00000000 00:00 0\t[stack]\n");
    EXPECT_EQ(ConfigFilePathFor("config.xml"), "/run/opt/x/lib/config.xml");
    EXPECT_EQ(ConfigFilePathFor("modelConfig.xml"), "/run/opt/x/lib/modelConfig.xml");
    EXPECT_EQ(board().readFile("/run/opt/x/lib/config.xml"), kEmpty);
    EXPECT_EQ(board().readFile("/run/opt/x/lib/modelConfig.xml"), kEmpty);
}

TEST_F(ConfigStore, MapsLinesSplitAtBlanksAndTabs) {
    struct Case {
        std::string line, path;
    };
    // The path is the sixth field and ends at the next blank, tab or newline, so "/with
    // space/lib.so" yields "/with". A line with only five fields gives an empty path, whether or
    // not a blank follows the inode.
    const Case cases[] = {
        {"7f1c-7f1d r-xp 00000000 08:01 5678   /opt/lib/libboardio.so", "/opt/lib/libboardio.so"},
        {"7f1c-7f1d r-xp 00000000 08:01 5678\t/with space/lib.so", "/with"},
        {"7f1c-7f1d rw-p 00000000 00:00 0 ", ""},
        {"7f1c-7f1d rw-p 00000000 00:00 0", ""},
        {"7f1c-7f1d r-xp 0 08:01 1 /lib/x.so\n", "/lib/x.so"},
    };
    for (const auto& c : cases) {
        std::string range, perms, offset, device, inode, path;
        maps_split_line(c.line, range, perms, offset, device, inode, path);
        EXPECT_EQ(path, c.path) << c.line;
        EXPECT_EQ(range, "7f1c-7f1d");
    }
}

TEST_F(ConfigStore, WatchdogSettingsOnAFreshFileGiveTheExactBytes) {
    // 42 is a value the getter would not produce here, so finding it afterwards proves that a
    // missing GPIO element leaves the outputs alone.
    int sw = 42, dirs = 42, levels = 42, disable = 42;
    EXPECT_EQ(ConfigGetGpioData(&sw, &dirs, &levels, &disable), 0);
    EXPECT_EQ(sw, 42);
    EXPECT_EQ(disable, 42);

    // The arguments are switch, delay, reset and clear, yet the new children come out sorted by
    // name, so 30 (ClearTime) is written first. Zero is a real value and gets stored as DelayTime.
    EXPECT_EQ(ConfigSetWdtData(1, 0, 60, 30), 1);
    EXPECT_EQ(config(),
              "<?xml version=\"1.0\"?>\n"
              "<Config>\n"
              "\t<WDT>\n"
              "\t\t<ClearTime>30</ClearTime>\n"
              "\t\t<DelayTime>0</DelayTime>\n"
              "\t\t<ResetTime>60</ResetTime>\n"
              "\t\t<Switch>1</Switch>\n"
              "\t</WDT>\n"
              "</Config>\n\n");

    // A negative argument means "leave this one as it is": only Switch changes, and the 0, 60 and
    // 30 stored before are still read back.
    EXPECT_EQ(ConfigSetWdtData(0, -1, -1, -1), 1);
    int d = 0, r = 0, c = 0;
    EXPECT_EQ(ConfigGetWdtData(&sw, &d, &r, &c), 1);
    EXPECT_EQ(sw, 0);
    EXPECT_EQ(d, 0);
    EXPECT_EQ(r, 60);
    EXPECT_EQ(c, 30);
}

TEST_F(ConfigStore, StoredNumbersParse) {
    struct Case {
        std::string levels;  // <Levels> element ("" for none)
        int expected;
    };
    // Leading blanks and a sign are accepted and parsing stops at the first character that is no
    // digit, so " 12abc" gives 12. Text without a leading number, an empty element and a missing
    // one all give -1, which callers therefore cannot tell apart.
    const Case cases[] = {
        {"<Levels>12</Levels>", 12},  {"<Levels> 12abc</Levels>", 12}, {"<Levels>-5</Levels>", -5},
        {"<Levels>abc</Levels>", -1}, {"<Levels></Levels>", -1},       {"", -1},
        {"<Levels>+7</Levels>", 7},   {"<Levels>\t3</Levels>", 3},
    };
    for (const auto& c : cases) {
        writeChildren("<GPIO><Switch>1</Switch>" + c.levels + "</GPIO>");
        int sw = 9, dirs = 9, levels = 9, disable = 9;
        // The result is 1 because the GPIO element exists, even when the children asked for do
        // not. Those outputs are overwritten with -1, unlike the case where the whole element is
        // missing.
        EXPECT_EQ(ConfigGetGpioData(&sw, &dirs, &levels, &disable), 1) << c.levels;
        EXPECT_EQ(sw, 1);
        EXPECT_EQ(dirs, -1);
        EXPECT_EQ(levels, c.expected) << c.levels;
        EXPECT_EQ(disable, -1);
    }
    // Only the exact text "Y" counts as set; a leading blank or a small letter makes it -1, just
    // like "N". No value reads as 0.
    const std::pair<std::string, int> disables[] = {{"Y", 1}, {"N", -1}, {" Y", -1}, {"y", -1}};
    for (const auto& [text, expected] : disables) {
        writeChildren("<GPIO><StoreDisable>" + text + "</StoreDisable></GPIO>");
        int disable = 9;
        EXPECT_EQ(ConfigGetGpioData(nullptr, nullptr, nullptr, &disable), 1);
        EXPECT_EQ(disable, expected) << text;
    }
}

TEST_F(ConfigStore, TypedGettersWithMissingOutputs) {
    // With no output at all there is nothing to deliver, so the call is refused. A single usable
    // pointer is enough for success, and each null one is skipped with a log line.
    EXPECT_EQ(ConfigGetGpioData(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(ConfigGetWdtData(nullptr, nullptr, nullptr, nullptr), -1);
    EXPECT_TRUE(logHas("[ConfigUpdater] : ConfigGetWdtData, Get data failed due to NULL return param."));
    writeChildren("<WDT><Switch>1</Switch><DelayTime>15</DelayTime></WDT>");
    int delay = 0;
    EXPECT_EQ(ConfigGetWdtData(nullptr, &delay, nullptr, nullptr), 1);
    EXPECT_EQ(delay, 15);
    EXPECT_TRUE(logHas("ConfigGetWdtData, ignore switchOn"));
    EXPECT_TRUE(logHas("ConfigGetWdtData, ignore cleartime"));
}

TEST_F(ConfigStore, GpioSettingsKeepWhatIsNotGiven) {
    writeChildren("<GPIO>\n<StoreDisable>Y</StoreDisable>\n<Switch>1</Switch>\n</GPIO>");
    // Any negative number is left out, not just -1: the -3 is never stored, so Levels reads back
    // as -1 for "missing". StoreDisable has no argument here and has to survive the update.
    EXPECT_EQ(ConfigSetGpioData(0, 255, -3), 1);
    int sw = 9, dirs = 9, levels = 9, disable = 9;
    EXPECT_EQ(ConfigGetGpioData(&sw, &dirs, &levels, &disable), 1);
    EXPECT_EQ(sw, 0);
    EXPECT_EQ(dirs, 255);
    EXPECT_EQ(levels, -1);
    EXPECT_EQ(disable, 1);
}

TEST_F(ConfigStore, AMalformedFileReadsAsNothingAndIsNeverRewritten) {
    // The closing Config tag is missing, so the document does not parse although its WDT part
    // looks complete.
    const std::string broken = "<?xml version=\"1.0\"?>\n<Config>\n<WDT><Switch>1</Switch></WDT>\n";
    writeConfig(broken);
    int sw = 9;
    EXPECT_EQ(ConfigGetWdtData(&sw, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(sw, 9);
    // The setter must give up rather than start from an empty document, since that would wipe
    // settings someone could still recover by hand. Compare the next test, where the file parses
    // but has the wrong root.
    EXPECT_EQ(ConfigSetWdtData(1, 2, 3, 4), 0);
    EXPECT_EQ(config(), broken);
    EXPECT_TRUE(logHas("[error] [XmlHelper] : UpdateConfig1stLvNode Config parse error"));
}

TEST_F(ConfigStore, AWellFormedFileWithAnotherRootStartsOver) {
    // This parses but holds no Config root, so the update begins with a new document and the old
    // content is dropped.
    writeConfig("<?xml version=\"1.0\"?>\n<Settings><Old>1</Old></Settings>");
    EXPECT_EQ(ConfigSetGpioData(1, -1, -1), 1);
    EXPECT_EQ(config(),
              "<?xml version=\"1.0\"?>\n<Config>\n\t<GPIO>\n\t\t<Switch>1</Switch>\n\t</GPIO>\n</Config>\n\n");
}

TEST_F(ConfigStore, RewriteKeepsDeclarationCommentsOwnerAndMode) {
    writeChildren("<!-- kept -->\n<MinLogLevel>ERROR</MinLogLevel>\n<WDT>\n<Switch>0</Switch>\n</WDT>");
    // The calls below go to the system directly, so they need the real path behind the board path.
    // Giving a file to another owner takes root rights, and without them the test stops here.
    std::string path = board().map(kConfigFile).value();
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(::chown(path.c_str(), 1234, 1235), 0);
    EXPECT_EQ(ConfigSetWdtData(1, -1, -1, -1), 1);
    EXPECT_EQ(config(),
              "<?xml version=\"1.0\"?>\n<Config>\n\t<!-- kept -->\n\t<MinLogLevel>ERROR</MinLogLevel>\n"
              "\t<WDT>\n\t\t<Switch>1</Switch>\n\t</WDT>\n</Config>\n\n");
    // A rewrite puts a new file in place of the old one, which would carry the writer's owner and
    // default mode unless both were copied over.
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(st.st_uid, 1234u);
    EXPECT_EQ(st.st_gid, 1235u);
}

// Text beside a comment is written back where it stood, on one line, so it
// reads back unchanged; a setting replaces whatever its element held.
TEST_F(ConfigStore, TextBesideACommentSurvivesARewrite) {
    writeChildren("<SetupPassword><!-- fw -->s3cret</SetupPassword>\n<WDT>\n<Switch>1<!-- x --></Switch>\n"
                  "<Delay>5</Delay>\n</WDT>\n<GPIO>\n<Note>a <!-- b --> c</Note>\n</GPIO>");
    // Switch held "1" plus a comment and becomes a plain 0, because setting a value replaces the
    // whole content. Delay and Note are not named in the update and keep their text, comments and
    // order.
    const std::string expected =
        "<?xml version=\"1.0\"?>\n<Config>\n\t<SetupPassword><!-- fw -->s3cret</SetupPassword>\n"
        "\t<WDT>\n\t\t<Switch>0</Switch>\n\t\t<Delay>5</Delay>\n\t</WDT>\n"
        "\t<GPIO>\n\t\t<Note>a <!-- b --> c</Note>\n\t</GPIO>\n</Config>\n\n";
    EXPECT_EQ(ConfigSetWdtData(0, -1, -1, -1), 1);
    EXPECT_EQ(config(), expected);
    int sw = -1;
    EXPECT_EQ(ConfigGetWdtData(&sw, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(sw, 0);
    // Writing the same value again guards against drift, such as indentation or blanks piling up
    // around mixed text with every save.
    EXPECT_EQ(ConfigSetWdtData(0, -1, -1, -1), 1);
    EXPECT_EQ(config(), expected) << "a second rewrite changes nothing";
    // The password is read past the comment in front of it. The log shows the element with its
    // content masked, so the secret must not turn up in any line.
    EXPECT_EQ(FwSetupPassword(), "s3cret");
    EXPECT_TRUE(logHas("<SetupPassword>****</SetupPassword>"));
    EXPECT_FALSE(logHas("s3cret"));
}

TEST_F(ConfigStore, AWriteThatCannotFinishLeavesTheOldFile) {
    writeChildren("<WDT>\n<Switch>0</Switch>\n</WDT>");
    const std::string before = config();
    // The new contents do not fit (as on a full disk): the write fails
    // part-way, before the new file could replace the old one.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The limit is set in a child process because it holds for the whole process and would hamper
    // the tests that follow. Ignoring SIGXFSZ makes an oversized write fail with an error; by
    // default the signal would kill the child.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The old size is the ceiling, so the old contents would just fit, while the new ones with
        // a 4096-byte value cannot.
        rlimit limit{static_cast<rlim_t>(before.size()), static_cast<rlim_t>(before.size())};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::string longValue(4096, '7');
        std::string names[] = {"Switch", "Note"};
        std::string values[] = {"1", longValue};
        // The expected result 0 becomes exit status 0. Leaving through _exit skips the exit
        // handlers and buffered output inherited from the parent, which would otherwise run or
        // appear twice.
        _exit(ConfigSetDataByTagName("WDT", 2, names, values, nullptr) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the update reports its failure";
    EXPECT_EQ(config(), before);
    // No temporary file is left behind.
    int files = 0;
    // One entry means config.xml alone: modelConfig.xml is only created when asked for, and a
    // leftover temporary file would make it two.
    for (const auto& e : std::filesystem::directory_iterator(board().map("/usr/lib/Brivanta").value())) {
        (void)e;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST_F(ConfigStore, ByNameSkipsEmptyNamesAndKeepsTheFirstOfTwins) {
    // The empty name is dropped together with its value, the second B loses to the first, and the
    // rest is sorted, which leaves A=a and B=first.
    const std::string names[] = {"B", "", "A", "B"};
    const std::string values[] = {"first", "ignored", "a", "second"};
    EXPECT_EQ(SetConfigByTagName("ITEMS", 4, names, values), 1);
    EXPECT_EQ(
        config(),
        "<?xml version=\"1.0\"?>\n<Config>\n\t<ITEMS>\n\t\t<A>a</A>\n\t\t<B>first</B>\n\t</ITEMS>\n</Config>\n\n");

    // A name that is not found leaves its slot untouched and does not change the result, so
    // callers should preset their defaults. Only a missing parent element gives 0.
    const std::string ask[] = {"A", "Missing", "B"};
    std::string got[] = {"x", "untouched", "y"};
    EXPECT_EQ(GetConfigByTagName("ITEMS", 3, ask, got), 1);
    EXPECT_EQ(got[0], "a");
    EXPECT_EQ(got[1], "untouched");
    EXPECT_EQ(got[2], "first");
    EXPECT_EQ(GetConfigByTagName("NOTHING", 3, ask, got), 0);
    EXPECT_EQ(GetConfigByTagName(nullptr, 3, ask, got), -1);
    EXPECT_EQ(GetConfigByTagName("ITEMS", 3, nullptr, got), -1);

    // An empty list still creates the element.
    EXPECT_EQ(SetConfigByTagName("EMPTY", 0, nullptr, nullptr), 1);
    EXPECT_NE(config().find("\t<EMPTY/>\n"), std::string::npos) << config();
}

TEST_F(ConfigStore, FileNamesOtherThanModelConfigReachConfigXml) {
    const std::string names[] = {"FAN"};
    const std::string values[] = {"1"};
    EXPECT_EQ(SetConfigByTagNameNFileName("FAN_IoType", 1, names, values, "modelConfig.xml"), 1);
    EXPECT_NE(board().readFile("/usr/lib/Brivanta/modelConfig.xml")->find("<FAN>1</FAN>"), std::string::npos);
    EXPECT_EQ(config().find("FAN_IoType"), std::string::npos);

    const std::string other[] = {"Level"};
    const std::string otherValues[] = {"3"};
    // The write and the read below use two different unknown names and still meet, since both end
    // up in config.xml.
    EXPECT_EQ(SetConfigByTagNameNFileName("X", 1, other, otherValues, "elsewhere.xml"), 1);
    EXPECT_NE(config().find("<Level>3</Level>"), std::string::npos);
    EXPECT_FALSE(board().exists("/usr/lib/Brivanta/elsewhere.xml"));
    std::string got[] = {""};
    EXPECT_EQ(GetConfigByTagNameNFileName("X", 1, other, got, "another.xml"), 1);
    EXPECT_EQ(got[0], "3");
}

TEST_F(ConfigStore, ValuesAreEscaped) {
    const std::string names[] = {"Name"};
    // The markup characters are stored as entities and turned back on reading, so callers pass and
    // receive plain text.
    const std::string values[] = {"a<b & \"c\""};
    EXPECT_EQ(SetConfigByTagName("ESC", 1, names, values), 1);
    EXPECT_NE(config().find("<Name>a&lt;b &amp; &quot;c&quot;</Name>"), std::string::npos) << config();
    std::string got[] = {""};
    EXPECT_EQ(GetConfigByTagName("ESC", 1, names, got), 1);
    EXPECT_EQ(got[0], values[0]);
}

// A name the file cannot hold would leave a document no later read or write
// parses, so every WDT and GPIO setting after it would fail.
TEST_F(ConfigStore, NamesThatAreNotElementNamesAndUnstorableValuesAreRefused) {
    ASSERT_EQ(ConfigSetWdtData(1, 2, 3, 4), 1);
    const std::string before = config();
    struct Case {
        const char* tag;
        std::string name;
        std::string value;
    };
    // A name must begin with a letter or underscore and hold no blank, slash or angle bracket. The
    // explicit length 9 keeps the zero byte inside the value; without it the string would end
    // after "1". The last value is one byte over the limit.
    const Case cases[] = {
        {"WDT X", "Switch", "1"},
        {"9WDT", "Switch", "1"},
        {"", "Switch", "1"},
        {"<WDT>", "Switch", "1"},
        {"WDT", "a b", "1"},
        {"WDT", "-x", "1"},
        {"WDT", "x/y", "1"},
        {"WDT", "Switch", std::string("1\0</WDT>", 9)},
        {"WDT", "Switch", std::string(kMaxSettingValueSize + 1, 'v')},
    };
    for (const auto& c : cases) {
        // The bad entry stands second, behind a good one, to show that the whole list is checked
        // before anything is written: "Other" must not reach the file either.
        const std::string names[] = {"Other", c.name};
        const std::string values[] = {"2", c.value};
        EXPECT_EQ(SetConfigByTagName(c.tag, 2, names, values), -1) << c.tag << " / " << c.name;
        EXPECT_EQ(config(), before) << c.tag << " / " << c.name;
    }
    // These are the accepted edges: a leading underscore, then dot, hyphen, colon and digit, and a
    // value of exactly the maximum size.
    const std::string fine[] = {"_a.b-c:d9", "Long"};
    const std::string fineValues[] = {"x", std::string(kMaxSettingValueSize, 'v')};
    EXPECT_EQ(SetConfigByTagName("Ok_1", 2, fine, fineValues), 1);
    EXPECT_EQ(ConfigSetWdtData(0, -1, -1, -1), 1);
    int sw = -1, delay = -1;
    EXPECT_EQ(ConfigGetWdtData(&sw, &delay, nullptr, nullptr), 1);
    EXPECT_EQ(sw, 0);
    // The 2 comes from the first call of this test, so the refused updates in between did no
    // damage.
    EXPECT_EQ(delay, 2);
}

TEST_F(ConfigStore, ANewConfigXmlIsOpenToItsOwnerAlone) {
    // With the mask cleared, the modes seen below are the ones the library asks for. The mask
    // belongs to the process, so it is put back before any assertion can leave the test.
    mode_t old = ::umask(0);
    EXPECT_EQ(ConfigFilePathFor("config.xml"), kConfigFile);
    EXPECT_EQ(ConfigFilePathFor("modelConfig.xml"), "/usr/lib/Brivanta/modelConfig.xml");
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(board().map(kConfigFile)->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat(board().map("/usr/lib/Brivanta/modelConfig.xml")->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0644u);
}

// The setup password stays in the file: masking it for the log must work
// for any length, or every later settings write would crash.
TEST_F(ConfigStore, ALongSetupPasswordIsMaskedAndTheFileStillWritten) {
    // 100 KiB is far beyond any usual line buffer, and a run of one letter makes a leaked fragment
    // easy to find in the log.
    const std::string password(100 * 1024, 'p');
    writeChildren("<SetupPassword>" + password + "</SetupPassword>");
    EXPECT_EQ(ConfigSetWdtData(1, -1, -1, -1), 1);
    EXPECT_NE(config().find("<SetupPassword>" + password + "</SetupPassword>"), std::string::npos);
    EXPECT_TRUE(logHas("<SetupPassword>****</SetupPassword>"));
    EXPECT_FALSE(logHas("ppp"));
}

}  // namespace
