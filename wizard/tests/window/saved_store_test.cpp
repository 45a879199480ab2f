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
        store().setImagedatalist({picture("keep")});
        store().parseXMLFile(QByteArray(c.document));
        std::vector<std::string> names;
        for (const auto& d : store().getImagedatalist()) names.push_back(d.name);
        EXPECT_EQ(names, c.names) << c.document;
    }
}

TEST_F(WindowBoardTest, AnInvalidListDeletesThePicturesAndAsksForOneReboot) {
    touch(folder + "/ImageSetting.xml", "<ImageList><Broken/></ImageList>");
    touch(folder + "/QELD_TOPOLOGY_1.png");
    touch(folder + "/other.txt");
    store().readXML(SAVED_TOPOLOGY);
    EXPECT_FALSE(std::filesystem::exists(folder + "/ImageSetting.xml"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/QELD_TOPOLOGY_1.png"));
    EXPECT_TRUE(std::filesystem::exists(folder + "/other.txt"));
    ASSERT_EQ(board().toolCalls().size(), 1u);
    EXPECT_EQ(board().toolCalls()[0], (std::vector<std::string>{"shutdown", "-r", "+1"}));
    EXPECT_EQ(emu::shutdown::scheduled(board()), "reboot +1");
}

TEST_F(WindowBoardTest, WithoutTheSchemaNothingIsDeletedNorOverwritten) {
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
    EXPECT_TRUE(store().getXMLFileName(XMLFileType::KYB_STATE).isEmpty());
    EXPECT_FALSE(store().writeXML(XMLFileType::KYB_STATE));
    EXPECT_FALSE(store().readXML(XMLFileType::KYB_STATE));
}

}  // namespace

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>

namespace {

// A writer killed at a moment it is writing: a temporary file of its own
// in the folder, or the list itself shorter than a whole list.
TEST_F(WindowBoardTest, AWriterKilledMidWriteLeavesTheOldListOrTheNewOne) {
    QList<ImageData> lists[2];
    for (int i = 0; i < 3000; ++i) {
        lists[0] << picture("old " + std::to_string(i) + ".png");
        lists[1] << picture("new " + std::to_string(i) + ".png");
    }
    const std::string file = folder + "/ImageSetting.xml";
    std::string whole[2];
    for (int i : {1, 0}) {
        store().setImagedatalist(lists[i]);
        ASSERT_TRUE(store().writeXML(SAVED_TOPOLOGY));
        whole[i] = read(file);
    }
    QDir dir(QString::fromStdString(folder));
    auto writing = [&] {
        if (dir.entryList(QDir::Files).size() > 1) return true;
        struct stat st {};
        return ::stat(file.c_str(), &st) != 0 || size_t(st.st_size) < std::min(whole[0].size(), whole[1].size());
    };
    int caught = 0;
    for (int round = 0; round < 6; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            store().setImagedatalist(lists[(round + 1) % 2]);
            for (int i = 0; i < 1000; ++i) store().writeConfigurationXML(SAVED_TOPOLOGY);
            ::_exit(0);
        }
        bool mid = false;
        for (int spin = 0; spin < 200000 && !mid; ++spin) mid = writing();
        ::kill(child, SIGKILL);
        ASSERT_EQ(::waitpid(child, nullptr, 0), child);
        caught += mid;
        const std::string now = read(file);
        EXPECT_TRUE(now == whole[0] || now == whole[1]) << "round " << round << ": " << now.size() << " bytes";
        for (const QString& name : dir.entryList(QDir::Files))  // the killed writer's leftover
            if (name != QLatin1String("ImageSetting.xml")) dir.remove(name);
    }
    EXPECT_GT(caught, 0);  // at least one kill landed inside a write
}

}  // namespace
