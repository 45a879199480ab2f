// A board per test with the user's folders inside its tree: the data home,
// the saved topology folder and our schema where the store looks.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDateTime>
#include <filesystem>
#include <fstream>
#include <string>

#include "XMLReadWriteController.h"
#include "board_fixture.h"

// The folders and the picture list in XMLReadWriteController outlive a single test, so SetUp()
// sets them afresh and TearDown() clears the folders again.
class WindowBoardTest : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        // The base goes first, since the paths below start from the board's root.
        BoardTest::SetUp();
        root = board().root();
        dataHome = root + "/home/op/.local/share";
        // The same name is the last part of folder below; change both together.
        QCoreApplication::setApplicationName(QStringLiteral("Tesk Korv Suite Configuration Tool"));
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        folder = dataHome + "/Tesk Korv Suite Configuration Tool";
        std::filesystem::create_directories(folder);
        schema = root + "/opt/pairingtool/config/Image-Setting-schema-definition.xsd";
        std::filesystem::create_directories(std::filesystem::path(schema).parent_path());
        // copy_file() throws if the target exists, so this needs a fresh tree.
        std::filesystem::copy_file(WIZARD_SCHEMA, schema);
        data::XMLReadWriteController::setFolders(QString::fromStdString(folder), QString::fromStdString(schema));
        data::XMLReadWriteController::Inst()->setImagedatalist({});
    }
    void TearDown() override {
        data::XMLReadWriteController::setFolders({}, {});
        ::unsetenv("XDG_DATA_HOME");
        // The base goes last, after the settings that point into its tree are gone.
        BoardTest::TearDown();
    }
    // Replaces what the file held; its folder must exist already.
    void touch(const std::string& path, const std::string& content = "png") { std::ofstream(path) << content; }
    std::string read(const std::string& path) {
        // A file that cannot be opened reads as an empty string.
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // The file's time, local, as "yyyy-MM-dd_hh-mm-ss".
    void setTime(const std::string& path, const char* stamp) {
        const qint64 t = QDateTime::fromString(QString::fromLatin1(stamp), QStringLiteral("yyyy-MM-dd_hh-mm-ss"))
                             .toSecsSinceEpoch();
        // Access time first, then modification time, both in whole seconds.
        const struct timespec times[2] = {{time_t(t), 0}, {time_t(t), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
    }
    // Only the record, with a fixed date; touch() makes the file itself.
    ImageData picture(const std::string& name) { return {name, folder + "/" + name, "2026-01-02_03-04-05"}; }

    std::string root, dataHome, folder, schema;
};
