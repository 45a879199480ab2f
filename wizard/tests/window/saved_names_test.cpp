/*
 * Checks how a typed name becomes a file name, which saved records count as belonging to the data
 * folder, and how a rename moves the picture and edits the list. The first two are plain calls on
 * strings, while the rename tests run on real files in the fixture's folder. Rename wraps
 * renameSaved with a canned answer to the overwrite question and records which names were asked
 * about.
 */
#include "saved_names.h"
#include "window_test_support.h"

namespace {

using saved::NameProblem;

TEST(SavedNames, NewNamesAreCheckedAndGivenTheirSuffix) {
    struct Case {
        QString typed;
        NameProblem problem;
        QString fileName;
    } cases[] = {
        {QStringLiteral("   "), NameProblem::Empty, {}},
        {QString(41, QLatin1Char('a')), NameProblem::TooLong, {}},
        {QStringLiteral("  ") + QString(40, QLatin1Char('a')) + QStringLiteral("  "), NameProblem::None,
         QString(40, QLatin1Char('a')) + QStringLiteral(".png")},
        {QStringLiteral("!!!"), NameProblem::AllSpecial, {}},
        {QStringLiteral("\u00e9\u00e9"), NameProblem::AllSpecial, {}},
        {QStringLiteral("my.jpg"), NameProblem::None, QStringLiteral("my.png")},
        {QStringLiteral("a.png"), NameProblem::None, QStringLiteral("a.png")},
        {QStringLiteral("two  words"), NameProblem::None, QStringLiteral("two words.png")},
        {QStringLiteral("../x"), NameProblem::NotAFileName, {}},
        {QStringLiteral("a/b"), NameProblem::NotAFileName, {}},
        {QStringLiteral("a\\b"), NameProblem::NotAFileName, {}},
        {QStringLiteral(".x"), NameProblem::NotAFileName, {}},
    };
    // The cases pin the order of the steps: 40 letters between spaces pass because trimming comes
    // before the length check, a run of spaces inside shrinks to one, and a suffix such as .jpg
    // gives way to .png instead of being added to. A refused name leaves fileName empty.
    for (const auto& c : cases) {
        const auto check = saved::checkNewName(c.typed);
        EXPECT_EQ(check.problem, c.problem) << c.typed.toStdString();
        EXPECT_EQ(check.fileName, c.fileName) << c.typed.toStdString();
    }
    EXPECT_EQ(saved::checkNewName(QString(41, QLatin1Char('a'))).message, QStringLiteral("Max length is 40 chanracter"));
}

TEST(SavedNames, ARecordCountsOnlyInsideTheDataFolderUnderItsOwnName) {
    const QString folder = QStringLiteral("/home/op/data");
    // No file is created for these records, and their empty date does not count against them. The
    // name must equal the last part of the path, so a.png with b.png fails, and ../a.png is
    // refused although name and path agree.
    EXPECT_TRUE(saved::recordInFolder({"a.png", "/home/op/data/a.png", ""}, folder));
    EXPECT_FALSE(saved::recordInFolder({"hostname", "/etc/hostname", ""}, folder));
    EXPECT_FALSE(saved::recordInFolder({"a.png", "/home/op/data/b.png", ""}, folder));
    EXPECT_FALSE(saved::recordInFolder({"../a.png", "/home/op/data/../a.png", ""}, folder));
    EXPECT_FALSE(saved::recordInFolder({"a.txt", "/home/op/data/a.txt", ""}, folder));
}

class Rename : public WindowBoardTest {
protected:
    bool rename(const QString& to, const std::string& from, bool answer = true) {
        saved::RenameHooks hooks;
        // Notes the name before answering, so a test can tell a refused overwrite from one that
        // was not asked about.
        hooks.askOverwrite = [this, answer](const QString& name) {
            asked.push_back(name.toStdString());
            return answer;
        };
        return saved::renameSaved(list, to, from, QString::fromStdString(folder), hooks);
    }
    QList<ImageData> list;
    std::vector<std::string> asked;
};

TEST_F(Rename, MovesThePictureInsideTheFolderAndKeepsTheDate) {
    touch(folder + "/a.png", "A");
    list = {picture("a.png")};
    ASSERT_TRUE(rename(QStringLiteral("b"), "a.png"));
    EXPECT_EQ(list[0].name, "b.png");
    EXPECT_EQ(list[0].path, folder + "/b.png");
    EXPECT_EQ(list[0].modifiedDate, "2026-01-02_03-04-05");
    EXPECT_EQ(read(folder + "/b.png"), "A");
    EXPECT_TRUE(rename(QStringLiteral("b.png"), "b.png"));  // unchanged name: nothing moves
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(rename(QStringLiteral("c"), "missing.png"));
}

TEST_F(Rename, AnotherPicturesNameAsksAndOnlyYesReplacesIt) {
    touch(folder + "/a.png", "A");
    touch(folder + "/b.png", "B");
    // The picture to be replaced comes first, so after a yes its row must go and the renamed one
    // move up to index 0.
    list = {picture("b.png"), picture("a.png")};
    EXPECT_FALSE(rename(QStringLiteral("b"), "a.png", false));
    EXPECT_EQ(read(folder + "/b.png"), "B");
    EXPECT_EQ(list.size(), 2);
    ASSERT_TRUE(rename(QStringLiteral("b"), "a.png", true));
    EXPECT_EQ(asked, (std::vector<std::string>{"b.png", "b.png"}));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].name, "b.png");
    EXPECT_EQ(read(folder + "/b.png"), "A");
    EXPECT_FALSE(std::filesystem::exists(folder + "/a.png"));
}

TEST_F(Rename, NeverLeavesTheFolderNorTouchesAForeignRecord) {
    touch(folder + "/a.png", "A");
    touch(root + "/home/op/victim.png", "V");
    list = {picture("a.png"), {"hostname", root + "/etc/hostname", ""}};
    EXPECT_FALSE(rename(QStringLiteral("../victim"), "a.png"));
    EXPECT_FALSE(rename(QStringLiteral("x/y"), "a.png"));
    EXPECT_FALSE(rename(QStringLiteral(".hidden"), "a.png"));
    EXPECT_FALSE(rename(QStringLiteral("z"), "hostname"));
    EXPECT_EQ(read(root + "/home/op/victim.png"), "V");
    EXPECT_EQ(read(folder + "/a.png"), "A");
    // The refusals come before the overwrite question, so the hook is not reached.
    EXPECT_TRUE(asked.empty());
}

}  // namespace
