/*
 * Exercises the saved-topology list as XMLReadWriteController keeps it on disk in
 * ImageSetting.xml: writing and reading back, parsing, what happens to an invalid list, and what a
 * killed writer leaves behind. The controller is one shared object whose list carries over from
 * step to step, so a test that cares what it holds sets it first. Two of the later tests fork
 * child processes and kill them during a write, then look at the folder from the parent. File
 * contents, owners and modes are checked on disk, not just through the controller.
 */
#include <sys/stat.h>

#include <QDomDocument>

#include "common/schema_check.h"
#include "emu/shutdown.h"
#include "window_test_support.h"

namespace {

using data::XMLReadWriteController;
using XMLFileType::SAVED_TOPOLOGY;

XMLReadWriteController& store() { return *XMLReadWriteController::Inst(); }

TEST_F(WindowBoardTest, TheListRoundTripsValidForTheUserAlone) {
    // An empty list must pass the schema too, and the space in "b c.png" must survive the trip
    // through the attribute.
    for (const QList<ImageData>& list : {QList<ImageData>{}, QList<ImageData>{picture("a.png"), picture("b c.png")}}) {
        store().setImagedatalist(list);
        ASSERT_TRUE(store().writeXML(SAVED_TOPOLOGY));
        const std::string file = folder + "/ImageSetting.xml";
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(common::checkAgainstSchema(QString::fromStdString(schema), QByteArray::fromStdString(read(file))),
                  common::SchemaVerdict::Valid);
        EXPECT_EQ(read(file).rfind("<?xml", 0), std::string::npos);  // no declaration
        // A different list is put in memory first, so a read that changed nothing would fail the
        // comparisons below.
        store().setImagedatalist({picture("stale.png")});
        ASSERT_TRUE(store().readXML(SAVED_TOPOLOGY));
        const auto back = store().getImagedatalist();
        ASSERT_EQ(back.size(), list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            EXPECT_EQ(back[i].name, list[i].name);
            EXPECT_EQ(back[i].path, list[i].path);
            EXPECT_EQ(back[i].modifiedDate, list[i].modifiedDate);
        }
    }
    EXPECT_TRUE(board().toolCalls().empty());
}

TEST_F(WindowBoardTest, ParsingTakesOnlyImageSettingElementsUnderTheRightRoot) {
    struct Case {
        const char* document;
        std::vector<std::string> names;  // "keep" for a list left as it was
    } cases[] = {
        {"<ImageList/>", {}},
        {"<Other><ImageSetting Imgname=\"x.png\" imgpath=\"p\" imgModifiedDate=\"d\"/></Other>", {"keep"}},
        {"<ImageList><ImageSetting Imgname=\"a.png\" imgpath=\"p\" imgModifiedDate=\"d\"/><Foo/>"
         "<ImageSetting Imgname=\"b.png\" imgpath=\"q\" imgModifiedDate=\"e\"/></ImageList>",
         {"a.png", "b.png"}},
        {"<ImageList><ImageSetting imgpath=\"p\"/></ImageList>", {""}},
        {"<ImageList><!-- saved --><?note x?><ImageSetting Imgname=\"a.png\" imgpath=\"p\" imgModifiedDate=\"d\"/>"
         "</ImageList>",
         {"a.png"}},
    };
    for (const auto& c : cases) {
        // The "keep" row separates an ignored document from an empty one: a root named Other
        // leaves it in place, while an empty ImageList clears the list. A missing Imgname still
        // gives a row, with an empty name.
        store().setImagedatalist({picture("keep")});
        // Goes straight to the parser, because readXML would take a list with a foreign element
        // for invalid and move it aside.
        store().parseXMLFile(QByteArray(c.document));
        std::vector<std::string> names;
        for (const auto& d : store().getImagedatalist()) names.push_back(d.name);
        EXPECT_EQ(names, c.names) << c.document;
    }
}

// A list another version wrote (one extra attribute) is moved aside, not
// deleted; reading rebuilds the list from the topology pictures present,
// writing replaces it with the list in hand. No picture goes, nothing asks
// for a reboot.
TEST_F(WindowBoardTest, AnInvalidListIsMovedAsideAndNoPictureGoes) {
    const std::string invalid =
        "<ImageList><ImageSetting Imgname=\"a.png\" imgpath=\"p\" imgModifiedDate=\"d\" extra=\"1\"/></ImageList>";
    const std::vector<std::string> files{"QELD_TOPOLOGY_2026-03-04_05-06-07.png",
                                         "QELD_TOPOLOGY_2025-12-31_23-59-58.png", "QELD_TOPOLOGY_copy.png",
                                         "saved one.png", "other.txt"};
    // Both directions start from the same fresh folder, since the first pass leaves a moved-aside
    // file and a new list that would upset the count of the second.
    for (const bool reading : {true, false}) {
        SCOPED_TRACE(reading ? "read" : "write");
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        touch(folder + "/ImageSetting.xml", invalid);
        for (const auto& f : files) touch(folder + "/" + f, f);
        // Pictures without a stamp in their name take the file's time.
        setTime(folder + "/QELD_TOPOLOGY_copy.png", "2026-05-01_00-00-00");
        setTime(folder + "/saved one.png", "2024-01-01_12-00-00");
        store().setImagedatalist({picture("in hand.png")});
        EXPECT_TRUE(reading ? store().readXML(SAVED_TOPOLOGY) : store().writeXML(SAVED_TOPOLOGY));

        std::vector<std::string> aside;
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().filename().string().rfind("ImageSetting.xml.invalid-", 0) == 0) aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(read(aside[0]), invalid);
        for (const auto& f : files) EXPECT_EQ(read(folder + "/" + f), f);
        EXPECT_TRUE(board().toolCalls().empty());
        EXPECT_EQ(emu::shutdown::scheduled(board()), std::nullopt);

        const QByteArray list = QByteArray::fromStdString(read(folder + "/ImageSetting.xml"));
        EXPECT_EQ(common::checkAgainstSchema(QString::fromStdString(schema), list), common::SchemaVerdict::Valid);
        std::vector<std::string> rows;
        for (const auto& d : store().getImagedatalist()) rows.push_back(d.name + " " + d.modifiedDate);
        // The rebuilt rows run from the oldest date to the newest, whatever the source of the
        // date: 2024 from a file time, 2025 and March 2026 from names, May 2026 from a file time
        // again. other.txt gives no row. A write ignores the pictures in the folder and keeps the
        // list in hand, even though no "in hand.png" was created.
        const std::vector<std::string> expected =
            reading ? std::vector<std::string>{"saved one.png 2024-01-01_12-00-00",
                                               "QELD_TOPOLOGY_2025-12-31_23-59-58.png 2025-12-31_23-59-58",
                                               "QELD_TOPOLOGY_2026-03-04_05-06-07.png 2026-03-04_05-06-07",
                                               "QELD_TOPOLOGY_copy.png 2026-05-01_00-00-00"}
                    : std::vector<std::string>{"in hand.png 2026-01-02_03-04-05"};
        EXPECT_EQ(rows, expected);
        // Emptied so that the rows counted next can come from the file alone. In the write pass
        // this also shows that a valid list keeps a row whose picture does not exist.
        store().setImagedatalist({});
        ASSERT_TRUE(store().readXML(SAVED_TOPOLOGY));  // what was written reads back
        EXPECT_EQ(int(store().getImagedatalist().size()), int(expected.size()));
    }
}

// The rebuild takes the invalid list's rows whose picture lies in the data
// folder (names given in the tab stay), then the folder's other pictures;
// a row naming a file elsewhere, a missing one or a link is not offered.
TEST_F(WindowBoardTest, TheRebuildKeepsTheRowsOfTheInvalidListWhosePictureIsThere) {
    const std::string elsewhere = root + "/elsewhere.png";
    touch(elsewhere);
    // The extra attribute makes the list fail the schema, which is what starts the rebuild.
    const auto row = [&](const std::string& name, const std::string& path, const std::string& date) {
        return "<ImageSetting Imgname=\"" + name + "\" imgpath=\"" + path + "\" imgModifiedDate=\"" + date +
               "\" extra=\"1\"/>";
    };
    // In the first case the kept rows stay in the list's order, so lobby.png comes before the
    // older hall.png, and the unlisted picture follows. lobby.png keeps its row's date of 1
    // January, not its file time of 1 February; Main hall has no usable date and takes its file's
    // time. The second row for lobby.png is dropped, because one picture gets one row. In the
    // damaged list the text ends inside the first name, so names and dates come from the files and
    // the order is by date.
    struct Case {
        const char* what;
        std::string list;
        std::vector<std::string> rows;  // name, file and date
    } cases[] = {
        {"another version's list",
         "<ImageList>" + row("lobby.png", folder + "/lobby.png", "2026-01-01_10-00-00") +
             row("gone.png", folder + "/gone.png", "2026-01-02_10-00-00") +
             row("passwd.png", elsewhere, "2026-01-03_10-00-00") +
             row("up.png", folder + "/../elsewhere.png", "2026-01-03_10-00-00") +
             row("link.png", folder + "/link.png", "2026-01-04_10-00-00") +
             row("Main hall", folder + "/hall.png", "not a date") +
             row("lobby again", folder + "/lobby.png", "2026-01-05_10-00-00") + "</ImageList>",
         {"lobby.png lobby.png 2026-01-01_10-00-00", "Main hall hall.png 2025-06-01_08-00-00",
          "QELD_TOPOLOGY_2025-12-31_23-59-58.png QELD_TOPOLOGY_2025-12-31_23-59-58.png 2025-12-31_23-59-58"}},
        // Nothing of it parses: the folder's pictures under their own names.
        {"a damaged list",
         "<ImageList>" + row("lobby.png", folder + "/lobby.png", "2026-01-01_10-00-00").substr(0, 30),
         {"hall.png hall.png 2025-06-01_08-00-00",
          "QELD_TOPOLOGY_2025-12-31_23-59-58.png QELD_TOPOLOGY_2025-12-31_23-59-58.png 2025-12-31_23-59-58",
          "lobby.png lobby.png 2026-02-01_09-00-00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        for (const char* f : {"lobby.png", "hall.png", "QELD_TOPOLOGY_2025-12-31_23-59-58.png", "notes.txt"})
            touch(folder + "/" + std::string(f));
        setTime(folder + "/lobby.png", "2026-02-01_09-00-00");
        setTime(folder + "/hall.png", "2025-06-01_08-00-00");
        std::filesystem::create_symlink(elsewhere, folder + "/link.png");
        touch(folder + "/ImageSetting.xml", c.list);
        ASSERT_TRUE(store().readXML(SAVED_TOPOLOGY));
        std::vector<std::string> rows;
        for (const auto& d : store().getImagedatalist()) {
            EXPECT_EQ(std::filesystem::path(d.path).parent_path(), folder) << d.path;
            rows.push_back(d.name + " " + std::filesystem::path(d.path).filename().string() + " " + d.modifiedDate);
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_TRUE(std::filesystem::exists(elsewhere));
    }
}

// Each invalid list moved aside keeps its own copy, however many come
// within one second: copies already there are never replaced.
TEST_F(WindowBoardTest, InvalidListsMovedAsideInOneSecondEachKeepTheirCopy) {
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<std::string> earlier;
    // With the plain time-stamped names occupied for five seconds, each move has to find another
    // free name instead of replacing a file. This holds as long as both reads fall within that
    // span.
    for (int s = 0; s < 5; ++s) {  // this second and the next ones, taken already
        earlier.push_back(folder + "/ImageSetting.xml.invalid-" +
                          now.addSecs(s).toString(QStringLiteral("yyyy-MM-dd_hh-mm-ss")).toStdString());
        touch(earlier.back(), "earlier " + std::to_string(s));
    }
    const std::string lists[] = {"<ImageList><Other/></ImageList>", "<ImageList><Another/></ImageList>"};
    for (const std::string& list : lists) {
        touch(folder + "/ImageSetting.xml", list);
        ASSERT_TRUE(store().readXML(SAVED_TOPOLOGY));
    }
    for (size_t s = 0; s < earlier.size(); ++s) EXPECT_EQ(read(earlier[s]), "earlier " + std::to_string(s));
    std::vector<std::string> moved;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("ImageSetting.xml.invalid-", 0) == 0 && read(e.path()).rfind("earlier", 0) != 0)
            moved.push_back(read(e.path()));
    }
    // Directory order is not fixed; sorted, Another comes before Other, hence lists[1] first.
    std::sort(moved.begin(), moved.end());
    EXPECT_EQ(moved, (std::vector<std::string>{lists[1], lists[0]}));
}

TEST_F(WindowBoardTest, WithoutTheSchemaNothingIsDeletedNorOverwritten) {
    // Without a schema validity cannot be judged, and the list must not be taken for invalid: the
    // read leaves the file in place, and the write of an empty list fails instead of replacing it.
    std::filesystem::remove(schema);
    const std::string list = "<ImageList><ImageSetting Imgname=\"a.png\" imgpath=\"p\" imgModifiedDate=\"d\"/></ImageList>";
    touch(folder + "/ImageSetting.xml", list);
    touch(folder + "/a.png");
    store().readXML(SAVED_TOPOLOGY);
    store().setImagedatalist({});
    EXPECT_FALSE(store().writeXML(SAVED_TOPOLOGY));
    EXPECT_EQ(read(folder + "/ImageSetting.xml"), list);
    EXPECT_TRUE(std::filesystem::exists(folder + "/a.png"));
    EXPECT_TRUE(board().toolCalls().empty());
}

TEST_F(WindowBoardTest, OnlyTheSavedTopologyTypeIsHandled) {
    // KYB_STATE has no file name here, and both directions report failure rather than falling back
    // to the saved list.
    EXPECT_TRUE(store().getXMLFileName(XMLFileType::KYB_STATE).isEmpty());
    EXPECT_FALSE(store().writeXML(XMLFileType::KYB_STATE));
    EXPECT_FALSE(store().readXML(XMLFileType::KYB_STATE));
}

}  // namespace

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

#include "common/settings_file.h"

namespace {

// A writer killed at a moment it is writing: a temporary file of its own
// in the folder, or the list itself shorter than a whole list.
TEST_F(WindowBoardTest, AWriterKilledMidWriteLeavesTheOldListOrTheNewOne) {
    QList<ImageData> lists[2];
    // Thousands of rows stretch each write, so that the polling below has a chance to see one in
    // progress.
    for (int i = 0; i < 3000; ++i) {
        lists[0] << picture("old " + std::to_string(i) + ".png");
        lists[1] << picture("new " + std::to_string(i) + ".png");
    }
    const std::string file = folder + "/ImageSetting.xml";
    std::string whole[2];
    // The old list is written last, so it is on disk when round 0 has its child write the new one;
    // (round + 1) % 2 then swaps the lists from round to round. Each written file is kept as the
    // exact bytes to compare with.
    for (int i : {1, 0}) {
        store().setImagedatalist(lists[i]);
        ASSERT_TRUE(store().writeXML(SAVED_TOPOLOGY));
        whole[i] = read(file);
    }
    QDir dir(QString::fromStdString(folder));
    auto writing = [&] {
        // A second file means a temporary one is there, since the list is the folder's lone file
        // between writes. The size is held against the shorter whole list, because either may be
        // the one on disk.
        if (dir.entryList(QDir::Files).size() > 1) return true;
        struct stat st {};
        return ::stat(file.c_str(), &st) != 0 || size_t(st.st_size) < std::min(whole[0].size(), whole[1].size());
    };
    int caught = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child works on its own copy of the store and leaves through _exit, so it does
            // not run the parent's test teardown.
            store().setImagedatalist(lists[(round + 1) % 2]);
            for (int i = 0; i < 1000; ++i) store().writeConfigurationXML(SAVED_TOPOLOGY);
            ::_exit(0);
        }
        bool mid = false;
        // The poll is bounded: a round that sees no write still kills and checks, but adds nothing
        // to caught.
        for (int spin = 0; spin < 200000 && !mid; ++spin) mid = writing();
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        caught += mid;
        const std::string now = read(file);
        EXPECT_TRUE(now == whole[0] || now == whole[1]) << "round " << round << ": " << now.size() << " bytes";
        // A leftover would make writing() true at once in the next round, before its child had
        // written anything.
        for (const QString& name : dir.entryList(QDir::Files))  // the killed writer's leftover
            if (name != QLatin1String("ImageSetting.xml")) dir.remove(name);
    }
    EXPECT_GT(caught, 0);  // at least one kill landed inside a write
}

// A picture save killed half-way leaves "<picture>.tmp.<pid>.<n>", and no
// later save has that picture's name: the start sweeps what killed writers
// left, and keeps a live writer's temporary file and everything else.
TEST_F(WindowBoardTest, TheStartSweepsWhatKilledSavesLeftAndNothingElse) {
    // 8 MiB, to keep the temporary file around long enough for the parent's polling to see it.
    const QByteArray png(8 << 20, 'p');
    QDir dir(QString::fromStdString(folder));
    const auto temporaries = [&] {
        return dir.entryList({QStringLiteral("*.tmp.*")}, QDir::Files | QDir::Hidden | QDir::System);
    };
    QStringList killed;
    // The child may finish the save between being seen and being killed, so a round can leave
    // nothing behind. The folder is therefore listed again once the child is gone, and up to 20
    // rounds are tried.
    for (int round = 0; round < 20 && killed.isEmpty(); ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0; i < 1000; ++i)
                common::replaceWhole(QString::fromStdString(folder) + QStringLiteral("/QELD_TOPOLOGY_2026-01-02_03-04-%1.png")
                                                                          .arg(i % 60, 2, 10, QLatin1Char('0')),
                                     png, 0644);
            ::_exit(0);
        }
        for (int spin = 0; spin < 200000 && temporaries().isEmpty(); ++spin) {
        }
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        killed = temporaries();
    }
    ASSERT_FALSE(killed.isEmpty()) << "no kill landed inside a save";
    // A writer at work: its temporary file under its lock.
    const std::string live = folder + "/QELD_TOPOLOGY_2026-07-08_09-10-11.png.tmp." + std::to_string(::getpid()) + ".7";
    const int held = ::open(live.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(held, 0);
    // flock belongs to the open file, not the process, so the sweep meets this lock even though it
    // runs in the same process. held stays open until after the checks, because closing it would
    // drop the lock.
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    // Near misses of the pattern: no numbers after .tmp., letters where the process id belongs,
    // and a plain picture.
    const std::vector<std::string> others{"notes.tmp.txt", "QELD_TOPOLOGY_x.png.tmp.abc.1", "lobby.png"};
    for (const auto& f : others) touch(folder + "/" + f);

    EXPECT_EQ(store().removeAbandonedTemporaries(), int(killed.size()));
    for (const QString& k : killed) EXPECT_FALSE(dir.exists(k)) << k.toStdString();
    EXPECT_TRUE(std::filesystem::exists(live));
    for (const auto& f : others) EXPECT_TRUE(std::filesystem::exists(folder + "/" + f)) << f;
    ::close(held);
}

// Only this program's own temporaries, and only the user's: an operator's
// file named like one, and another user's leftover of the program's own
// pattern, stay; the user's leftovers of a picture and of the list go.
TEST_F(WindowBoardTest, TheStartSweepLeavesOtherPeoplesFiles) {
    // A leftover goes when three things hold: its base is a stamped topology picture or the list,
    // numbers follow .tmp., and the user owns it. The report and lobby.png cases fail on the base
    // alone, the last case on the owner alone.
    struct Case {
        const char* name;
        uid_t owner;
        bool removed;
    } cases[] = {
        {"QELD_TOPOLOGY_2026-01-02_03-04-05.png.tmp.4242.1", ::geteuid(), true},
        {"ImageSetting.xml.tmp.4242.2", ::geteuid(), true},
        {"report.tmp.2026.12", ::geteuid(), false},
        {"lobby.png.tmp.4242.3", ::geteuid(), false},
        {"QELD_TOPOLOGY_2026-01-02_03-04-06.png.tmp.4243.1", 65534, false},
    };
    for (const Case& c : cases) {
        const std::string path = folder + "/" + c.name;
        touch(path);
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0) << c.name;
    }
    EXPECT_EQ(store().removeAbandonedTemporaries(), 2);
    for (const Case& c : cases) EXPECT_EQ(std::filesystem::exists(folder + "/" + c.name), !c.removed) << c.name;
}

// A save of the list sweeps by the same rules as the start: the user's own
// leftover of the list goes, another user's stays.
TEST_F(WindowBoardTest, ASaveOfTheListLeavesAnotherUsersLeftover) {
    const std::string own = folder + "/ImageSetting.xml.tmp.4242.2";
    const std::string other = folder + "/ImageSetting.xml.tmp.4243.2";
    for (const auto& [path, owner] : {std::pair{own, ::geteuid()}, std::pair{other, uid_t(65534)}}) {
        touch(path);
        ASSERT_EQ(::chown(path.c_str(), owner, owner), 0) << path;
    }
    store().setImagedatalist({});
    // The sweep is not called directly; it has to happen as part of this write.
    ASSERT_TRUE(store().writeXML(SAVED_TOPOLOGY));
    EXPECT_FALSE(std::filesystem::exists(own));
    EXPECT_TRUE(std::filesystem::exists(other));
}

}  // namespace
