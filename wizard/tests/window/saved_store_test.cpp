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
