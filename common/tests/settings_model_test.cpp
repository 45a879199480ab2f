// The settings files' write model: a sealed document tells whole from torn,
// a copy stands in only when it is not older than the file, a damaged
// document is kept before anything replaces it, and a write is a change made
// under both locks to the document as it stands.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDomDocument>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_fixture.h"
#include "caught_messages.h"
#include "common/settings_file.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using common::SchemaVerdict;
using common::SealCheck;
using common::SettingsRead;

// Stands in for a schema: a "Doc" root whose "items" attribute counts its
// "Item" children.
SchemaVerdict docCheck(const QByteArray& bytes) {
    QDomDocument document;
    if (!document.setContent(bytes)) return SchemaVerdict::Invalid;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("Doc")) return SchemaVerdict::Invalid;
    int items = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() != QLatin1String("Item")) return SchemaVerdict::Invalid;
        ++items;
    }
    return root.attribute(QStringLiteral("items")).toInt() == items ? SchemaVerdict::Valid : SchemaVerdict::Invalid;
}
SchemaVerdict noVerdict(const QByteArray&) { return SchemaVerdict::Unavailable; }

QByteArray docOf(const std::vector<std::string>& items) {
    QByteArray out = "<Doc items=\"" + QByteArray::number(static_cast<int>(items.size())) + "\">\n";
    for (const auto& item : items) out += " <Item path=\"" + QByteArray::fromStdString(item) + "\"/>\n";
    return out + "</Doc>\n";
}

class SettingsModel : public emu::testing::BoardTest {
protected:
    static constexpr const char* kPath = "/etc/s/list.xml";
    static constexpr const char* kCopy = "/etc/s/list.xml.copy";
    void SetUp() override {
        BoardTest::SetUp();
        qttest::CaughtMessages::start();
    }
    void TearDown() override {
        qttest::CaughtMessages::stop();
        BoardTest::TearDown();
    }
    void put(const char* path, const QByteArray& bytes, mode_t mode = 0644) const {
        board().writeFile(path, bytes.toStdString(), mode);
    }
    struct stat statOf(const std::string& hostPath) const {
        struct stat st {};
        EXPECT_EQ(::stat((board().root() + hostPath).c_str(), &st), 0) << hostPath;
        return st;
    }
    QByteArray get(const char* path) const { return QByteArray::fromStdString(board().readFile(path).value_or("")); }
    std::vector<std::string> kept() const {
        std::vector<std::string> out;
        const std::string folder = board().root() + "/etc/s/kept";
        if (!fs::exists(folder)) return out;
        for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename());
        std::sort(out.begin(), out.end());
        return out;
    }
    static bool logged(QtMsgType type, const std::string& part) { return qttest::CaughtMessages::has(type, part); }
};

// Bytes of `over` from `from` on laid over `base` (a write cut there).
QByteArray laidOver(QByteArray base, const QByteArray& over, qsizetype from, qsizetype to) {
    if (base.size() < over.size()) base.append(QByteArray(over.size() - base.size(), ' '));
    for (qsizetype i = from; i < to && i < over.size(); ++i) base[i] = over[i];
    return base;
}

TEST(SettingsSeal, ASealedDocumentIsToldWholeAndEveryCutOfItIsToldTorn) {
    const QByteArray oldDoc = docOf({"/opt/player", "/opt/kiosk", "/opt/logger"});
    const QByteArray newDoc = docOf({"/opt/player", "/opt/kiosk-new", "/opt/logger", "/opt/relay"});
    const QByteArray oldSealed = common::sealDocument(oldDoc, 6);
    const QByteArray newSealed = common::sealDocument(newDoc, 7);

    SealCheck whole = common::checkSeal(newSealed);
    EXPECT_EQ(whole.state, SealCheck::Whole);
    EXPECT_EQ(whole.sequence, 7u);
    EXPECT_EQ(docCheck(newSealed), SchemaVerdict::Valid) << "readers that know nothing of it see two comments";
    EXPECT_EQ(common::checkSeal(newSealed + "     ").state, SealCheck::Whole) << "blanks an in-place write leaves";
    EXPECT_EQ(common::sealDocument(newSealed, 9), common::sealDocument(newDoc, 9)) << "sealed again, not twice";
    EXPECT_EQ(common::checkSeal(oldDoc).state, SealCheck::Unsealed);
    EXPECT_FALSE(common::checkSeal(oldDoc).sequence);

    struct Case {
        const char* what;
        QByteArray bytes;
        SealCheck::State state;
        std::optional<quint64> sequence;
    };
    const std::vector<Case> cases = {
        {"one byte of a path changed", QByteArray(newSealed).replace("kiosk-new", "kiosk-nex"), SealCheck::Torn, 7},
        {"the seal cut off", newSealed.left(newSealed.lastIndexOf("<!--settings-seal")), SealCheck::Torn, 7},
        {"the seal cut short", newSealed.chopped(10), SealCheck::Torn, 7},
        {"new start over an unsealed old end", laidOver(oldDoc, newSealed, 0, 64), SealCheck::Torn, 7},
        {"unsealed old start, new end", laidOver(newSealed, oldDoc, 0, oldDoc.size() - 20), SealCheck::Torn,
         std::nullopt},
        {"new start over a sealed old end", laidOver(oldSealed, newSealed, 0, 80), SealCheck::Torn, 7},
        {"old start, new middle, old end", laidOver(oldSealed, newSealed, 60, 120), SealCheck::Torn, 6},
        {"a length that does not match", QByteArray(newSealed).replace("length=", "length=1"), SealCheck::Torn, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.bytes, newSealed);
        const SealCheck seal = common::checkSeal(c.bytes);
        EXPECT_EQ(seal.state, c.state);
        EXPECT_EQ(seal.sequence, c.sequence);
    }
}

// What a reader takes from the file and its copy.
TEST_F(SettingsModel, AReaderTakesTheWholeDocumentOrACopyNoOlderThanTheFile) {
    const QByteArray v5 = common::sealDocument(docOf({"/opt/a", "/opt/b"}), 5);
    const QByteArray v6 = common::sealDocument(docOf({"/opt/a", "/opt/b", "/opt/c"}), 6);
    const QByteArray v7 = common::sealDocument(docOf({"/opt/a", "/opt/bb", "/opt/c"}), 7);
    const QByteArray unsealed = docOf({"/opt/old"});
    // v7 written over v6 and cut: a path half new and half old, which
    // still passes the check.
    const QByteArray torn7 = laidOver(v6, v7, 0, v7.indexOf("/opt/bb") + 6);
    ASSERT_EQ(docCheck(torn7), SchemaVerdict::Valid);
    const QByteArray handEdited = QByteArray(unsealed).replace("</Doc>", "<Item path=\"/opt/new\"/></Dco>");
    struct Case {
        const char* what;
        std::optional<QByteArray> file, copy;
        SettingsRead::Outcome outcome;
        QByteArray document;
        quint64 next;
        common::DocumentCheck check = docCheck;
        bool lockFile = true;  // a list rewritten in place has one
    };
    // An earlier build's sealed file its one writer now replaces whole (no
    // lock file, no copy), then edited by hand with the seal left in.
    const QByteArray edited = QByteArray(v7).replace("/opt/bb", "/opt/ed");
    const std::vector<Case> cases = {
        {"whole", v7, v7, SettingsRead::Whole, v7, 8},
        {"whole, a copy further on", v6, v7, SettingsRead::Whole, v6, 8},
        {"an earlier build's document", unsealed, unsealed, SettingsRead::Whole, unsealed, 1},
        {"torn yet valid, its copy given the new one", torn7, v7, SettingsRead::FromCopy, v7, 8},
        {"old start, new end, its copy the old one", laidOver(v6, v7, v7.indexOf("/opt/bb") + 6, v7.size()), v6,
         SettingsRead::FromCopy, v6, 7},
        {"torn, its copy the old one", torn7, v6, SettingsRead::Damaged, {}, 8},
        {"torn, a copy that missed a write", laidOver(v6, v7, 0, 40), v5, SettingsRead::Damaged, {}, 8},
        {"torn, an earlier build's copy", torn7, unsealed, SettingsRead::Damaged, {}, 8},
        {"torn, the copy torn too", torn7, laidOver(v6, v7, 0, 30), SettingsRead::Damaged, {}, 8},
        {"torn, no copy", torn7, std::nullopt, SettingsRead::Damaged, {}, 8},
        {"hand-edited, an end tag misspelt", handEdited, unsealed, SettingsRead::FromCopy, unsealed, 1},
        {"no verdict on the file", v7, v7, SettingsRead::NoVerdict, {}, 8, noVerdict},
        {"no verdict on the copy", torn7, v7, SettingsRead::NoVerdict, {}, 8,
         [&](const QByteArray& b) { return b == v7 ? SchemaVerdict::Unavailable : docCheck(b); }},
        {"no file", std::nullopt, v7, SettingsRead::Missing, {}, 1},
        {"replaced whole: an earlier build's seal, edited", edited, std::nullopt, SettingsRead::Whole, edited, 8,
         docCheck, false},
        {"replaced whole: torn yet valid", torn7, std::nullopt, SettingsRead::Whole, torn7, 8, docCheck, false},
        {"replaced whole, an earlier build's copy left: torn", torn7, v6, SettingsRead::Damaged, {}, 8, docCheck,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(board().root() + kPath);
        fs::remove(board().root() + kCopy);
        fs::remove(board().root() + kPath + ".lock");
        if (c.lockFile) put("/etc/s/list.xml.lock", "", 0660);
        if (c.file) put(kPath, *c.file);
        if (c.copy) put(kCopy, *c.copy);
        const SettingsRead read = common::readSettings(kPath, c.check);
        EXPECT_EQ(read.outcome, c.outcome);
        EXPECT_EQ(read.document, c.document);
        if (c.outcome == SettingsRead::FromCopy || c.outcome == SettingsRead::Damaged) {
            EXPECT_EQ(read.damaged, *c.file);
        }
        if (c.outcome != SettingsRead::Missing) {
            EXPECT_EQ(read.nextSequence, c.next);
        }
        // A read writes nothing.
        EXPECT_EQ(board().readFile(kPath), c.file ? std::optional<std::string>(c.file->toStdString()) : std::nullopt);
        EXPECT_TRUE(kept().empty());
    }
    EXPECT_TRUE(logged(QtCriticalMsg, "is older than it (5, the file 7): not read back"));
}

// The write changes what the file holds now, under both locks; a damaged
// document is kept first, and a write that cannot keep it writes nothing.
TEST_F(SettingsModel, AWriteChangesTheDocumentAsItStandsAndKeepsADamagedOneFirst) {
    const auto addItem = [](const std::string& item) {
        return [item](const SettingsRead& current) -> std::optional<QByteArray> {
            QDomDocument document;
            if (!document.setContent(current.document)) document.setContent(docOf({}));
            QDomElement root = document.documentElement();
            QDomElement e = document.createElement(QStringLiteral("Item"));
            e.setAttribute(QStringLiteral("path"), QString::fromStdString(item));
            root.appendChild(e);
            root.setAttribute(QStringLiteral("items"), root.elementsByTagName(QStringLiteral("Item")).size());
            return document.toByteArray(1);
        };
    };
    common::RewriteOptions options;
    options.check = docCheck;
    options.copy = common::SecondCopy::Always;

    // Another writer's document is what the change starts from.
    put(kPath, docOf({"/opt/a"}));
    put(kCopy, docOf({"/opt/a"}));
    ASSERT_EQ(common::rewriteSettings(kPath, addItem("/opt/b"), options), 0);
    put(kPath, common::sealDocument(docOf({"/opt/a", "/opt/b", "/opt/theirs"}), 2));
    ASSERT_EQ(common::rewriteSettings(kPath, addItem("/opt/c"), options), 0);
    SettingsRead read = common::readSettings(kPath, docCheck);
    ASSERT_EQ(read.outcome, SettingsRead::Whole);
    EXPECT_TRUE(read.document.contains("/opt/theirs"));
    EXPECT_TRUE(read.document.contains("/opt/c"));
    EXPECT_EQ(common::checkSeal(read.document).sequence, 3u);
    EXPECT_EQ(get(kCopy), get(kPath));
    EXPECT_TRUE(kept().empty());

    // Damaged by hand: kept, then read from the copy and written over.
    const QByteArray edited = QByteArray(get(kPath)).replace("</Doc>", "<Item path=\"/opt/13th\"/></Dco>");
    put(kPath, edited);
    ASSERT_EQ(common::rewriteSettings(kPath, addItem("/opt/d"), options), 0);
    ASSERT_EQ(kept().size(), 1u);
    EXPECT_EQ(board().readFile("/etc/s/kept/" + kept()[0]), edited.toStdString());
    EXPECT_EQ(statOf("/etc/s/kept").st_mode & 07777, common::kKeptFolderMode);
    EXPECT_TRUE(get(kPath).contains("/opt/d"));
    EXPECT_FALSE(get(kPath).contains("/opt/13th"));

    // Where it cannot be kept, nothing is written.
    const struct {
        const char* what;
        std::function<void()> spoil;
    } spoilers[] = {
        {"the kept folder another user's, who may replace it", [&] {
             ASSERT_EQ(::chown((board().root() + "/etc/s/kept").c_str(), 4343, 4343), 0);
             ASSERT_EQ(::chmod((board().root() + "/etc/s").c_str(), 0777), 0);
         }},
        {"the kept folder open to others", [&] { ASSERT_EQ(::chmod((board().root() + "/etc/s/kept").c_str(), 0777), 0); }},
        {"a link in its place", [&] {
             fs::remove_all(board().root() + "/etc/s/kept");
             board().mkdirs("/etc/s/elsewhere");
             fs::create_directory_symlink("elsewhere", board().root() + "/etc/s/kept");
         }},
    };
    for (const auto& s : spoilers) {
        SCOPED_TRACE(s.what);
        fs::remove_all(board().root() + "/etc/s/kept");
        board().mkdirs("/etc/s/kept");
        ASSERT_EQ(::chmod((board().root() + "/etc/s/kept").c_str(), 0700), 0);
        s.spoil();
        put(kPath, edited);
        EXPECT_NE(common::rewriteSettings(kPath, addItem("/opt/e"), options), 0);
        EXPECT_EQ(get(kPath), edited);
        fs::remove(board().root() + "/etc/s/kept");
        ASSERT_EQ(::chmod((board().root() + "/etc/s").c_str(), 0755), 0);
    }
    EXPECT_TRUE(logged(QtCriticalMsg, "its damaged document could not be kept"));
}

// Root (the service) keeps its damaged documents in the folder the lists'
// owner was given, as an install lays it out: names that owner planted
// there, links to elsewhere among them, are neither followed nor written.
TEST_F(SettingsModel, RootKeepsInTheListOwnersFolderWithoutFollowingWhatTheOwnerPlanted) {
    ASSERT_EQ(::geteuid(), 0u);
    const std::string folder = board().root() + "/etc/s/kept";
    board().mkdirs("/etc/s/kept");
    board().mkdirs("/etc/s/elsewhere");
    ASSERT_EQ(::chmod((board().root() + "/etc/s").c_str(), 0755), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(folder.c_str(), 4242, 4242), 0);
    board().writeFile("/etc/s/elsewhere/target", "root's own", 0600);
    board().writeFile("/etc/s/elsewhere/hard", "root's too", 0600);
    // The names of the next seconds, first counts: a link to a file, a
    // dangling link, a hard link to a file of root's.
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 5; ++s) {
        const std::string stamp = now.addSecs(s).toString(QStringLiteral("yyyy_MM_dd__hh_mm_ss")).toStdString();
        const std::string name = folder + "/list.xml.damaged_" + stamp + "_";
        fs::create_symlink(board().root() + "/etc/s/elsewhere/target", name + "0");
        fs::create_symlink(board().root() + "/etc/s/elsewhere/none", name + "1");
        fs::create_hard_link(board().root() + "/etc/s/elsewhere/hard", name + "2");
    }
    common::RewriteOptions options;
    options.check = docCheck;
    options.copy = common::SecondCopy::Always;
    put(kPath, docOf({"/opt/a"}));
    put(kCopy, docOf({"/opt/a"}));
    const QByteArray torn = laidOver(get(kPath), common::sealDocument(docOf({"/opt/a", "/opt/b"}), 1), 0, 30);
    put(kPath, torn);
    ASSERT_EQ(common::rewriteSettings(kPath, [](const SettingsRead&) { return std::optional(docOf({"/opt/c"})); },
                                      options),
              0);
    EXPECT_TRUE(get(kPath).contains("/opt/c"));
    EXPECT_EQ(board().readFile("/etc/s/elsewhere/target"), "root's own");
    EXPECT_EQ(board().readFile("/etc/s/elsewhere/hard"), "root's too");
    EXPECT_FALSE(fs::exists(board().root() + "/etc/s/elsewhere/none"));
    std::vector<std::string> made;
    for (const auto& name : kept()) {
        struct stat st {};
        ASSERT_EQ(::lstat((folder + "/" + name).c_str(), &st), 0);
        if (S_ISREG(st.st_mode) && st.st_nlink == 1) {
            made.push_back(name);
            EXPECT_EQ(st.st_uid, 0u);
            EXPECT_EQ(st.st_mode & 07777, 0600u);
            EXPECT_EQ(board().readFile("/etc/s/kept/" + name), torn.toStdString());
        }
    }
    EXPECT_EQ(made.size(), 1u);
    EXPECT_EQ(statOf("/etc/s/kept").st_uid, 4242u) << "the folder stays the lists' owner's";
}

// Only this file's own kept documents are pruned, past kKeptPerFile.
TEST_F(SettingsModel, KeptDocumentsArePrunedOnlyAmongThisFilesOwn) {
    board().mkdirs("/etc/s/kept");
    ASSERT_EQ(::chmod((board().root() + "/etc/s/kept").c_str(), 0700), 0);
    board().writeFile("/etc/s/kept/list.xml.damaged_1999_01_01__00_00_00_0", "someone else's");
    ASSERT_EQ(::chown((board().root() + "/etc/s/kept/list.xml.damaged_1999_01_01__00_00_00_0").c_str(), 4343, 4343), 0);
    board().writeFile("/etc/s/kept/other.xml.damaged_1999_01_01__00_00_00_0", "another file's");
    for (int i = 0; i < common::kKeptPerFile + 3; ++i) {
        auto path = common::keepDamaged(kPath, "damaged " + QByteArray::number(i));
        ASSERT_TRUE(path);
        EXPECT_EQ(board().readFile(path->toStdString()), "damaged " + std::to_string(i));
    }
    const auto left = kept();
    EXPECT_EQ(left.size(), static_cast<size_t>(common::kKeptPerFile) + 2);
    EXPECT_TRUE(std::count(left.begin(), left.end(), "list.xml.damaged_1999_01_01__00_00_00_0"));
    EXPECT_TRUE(std::count(left.begin(), left.end(), "other.xml.damaged_1999_01_01__00_00_00_0"));
    // The newest of its own, the oldest three gone.
    std::vector<std::string> contents;
    for (const auto& name : left)
        if (name.find("1999") == std::string::npos) contents.push_back(board().readFile("/etc/s/kept/" + name).value_or(""));
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> newest;
    for (int i = 3; i < common::kKeptPerFile + 3; ++i) newest.push_back("damaged " + std::to_string(i));
    std::sort(newest.begin(), newest.end());
    EXPECT_EQ(contents, newest);
}

// A copy the writer may not write: each write is said to go alone, and
// after a tear the stale copy is not read back.
TEST_F(SettingsModel, ACopyThatCannotBeWrittenIsNeverReadBackOverANewerFile) {
    common::RewriteOptions options;
    options.check = docCheck;
    options.copy = common::SecondCopy::Always;
    put(kPath, docOf({"/opt/a"}));
    put(kCopy, docOf({"/opt/a"}));
    put("/etc/s/list.xml.lock", "", 0660);
    emu::testing::openTreeToOtherUsers(board().root());
    ASSERT_EQ(::chown((board().root() + kPath).c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chown((board().root() + kPath + ".lock").c_str(), 4242, 4242), 0);
    board().mkdirs("/etc/s/kept");
    ASSERT_EQ(::chown((board().root() + "/etc/s/kept").c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod((board().root() + "/etc/s/kept").c_str(), 0700), 0);
    const auto write = [&](const std::vector<std::string>& items) {
        ASSERT_EQ(::setegid(4242), 0);
        ASSERT_EQ(::seteuid(4242), 0);
        const int err = common::rewriteSettings(kPath, [&](const SettingsRead&) { return std::optional(docOf(items)); },
                                                options);
        ASSERT_EQ(::seteuid(0), 0);
        ASSERT_EQ(::setegid(0), 0);
        EXPECT_EQ(err, 0);
    };
    write({"/opt/a", "/opt/b"});
    write({"/opt/a", "/opt/b", "/opt/c"});
    EXPECT_TRUE(logged(QtCriticalMsg, "written alone"));
    EXPECT_EQ(get(kCopy), docOf({"/opt/a"})) << "root's copy, not the desktop user's to write";
    // The next write torn.
    const QByteArray now = get(kPath);
    const QByteArray next = common::sealDocument(docOf({"/opt/a", "/opt/b", "/opt/c", "/opt/d"}), 3);
    put(kPath, laidOver(now, next, 0, 48));
    const SettingsRead read = common::readSettings(kPath, docCheck);
    EXPECT_EQ(read.outcome, SettingsRead::Damaged);
    EXPECT_TRUE(read.document.isEmpty());
}

// A copy of root's (0644) beside the list owner's list, as an older lay-out
// left it: the lay-out, run as root, hands it to the list's owner with the
// list's mode (never through a link), so the owner's saves write it, and a
// later tear of the list's first sector is read from it: no default.
TEST_F(SettingsModel, ACopyOfAnotherOwnerIsHandedToTheListsOwnerAndStandsInAfterATear) {
    common::RewriteOptions options;
    options.check = docCheck;
    options.copy = common::SecondCopy::Always;
    put(kPath, docOf({"/opt/a"}), 0600);
    put(kCopy, docOf({"/opt/a"}), 0644);
    put("/etc/s/list.xml.lock", "", 0660);
    emu::testing::openTreeToOtherUsers(board().root());
    for (const char* name : {kPath, "/etc/s/list.xml.lock"})
        ASSERT_EQ(::chown((board().root() + name).c_str(), 4242, 4242), 0);
    board().mkdirs("/etc/s/kept");
    ASSERT_EQ(::chown((board().root() + "/etc/s/kept").c_str(), 4242, 4242), 0);
    ASSERT_EQ(::chmod((board().root() + "/etc/s/kept").c_str(), 0700), 0);
    ASSERT_EQ(common::layOutSecondCopy(kPath), 0);
    const struct stat copy = statOf(kCopy);
    EXPECT_EQ(copy.st_uid, 4242u);
    EXPECT_EQ(copy.st_gid, 4242u);
    EXPECT_EQ(copy.st_mode & 07777, 0600u);
    ASSERT_EQ(::setegid(4242), 0);
    ASSERT_EQ(::seteuid(4242), 0);
    const int err = common::rewriteSettings(
        kPath, [&](const SettingsRead&) { return std::optional(docOf({"/opt/a", "/opt/b"})); }, options);
    ASSERT_EQ(::seteuid(0), 0);
    ASSERT_EQ(::setegid(0), 0);
    EXPECT_EQ(err, 0);
    EXPECT_FALSE(logged(QtCriticalMsg, "written alone"));
    const QByteArray now = get(kPath);
    EXPECT_EQ(get(kCopy), now) << "the owner's save wrote the copy";
    // The next write cut after its copy step, at the list's first sector.
    const QByteArray next = common::sealDocument(docOf({"/opt/a", "/opt/b", "/opt/c"}), 2);
    put(kCopy, next, 0600);
    put(kPath, laidOver(now, next, 0, 48), 0600);
    const SettingsRead read = common::readSettings(kPath, docCheck);
    EXPECT_EQ(read.outcome, SettingsRead::FromCopy);
    EXPECT_EQ(read.document, next);
    // A link planted at the copy's name is not followed.
    board().remove(kCopy);
    ASSERT_EQ(::symlink((board().root() + "/etc/s/other").c_str(), (board().root() + kCopy).c_str()), 0);
    EXPECT_EQ(common::layOutSecondCopy(kPath), ELOOP);
    // Nor a hard link to another file of root's: nothing is handed over.
    board().remove(kCopy);
    put("/etc/s/roots", "root's own", 0600);
    ASSERT_EQ(::link((board().root() + "/etc/s/roots").c_str(), (board().root() + kCopy).c_str()), 0);
    EXPECT_EQ(common::layOutSecondCopy(kPath), EMLINK);
    EXPECT_EQ(statOf("/etc/s/roots").st_uid, 0u);
    EXPECT_EQ(statOf("/etc/s/roots").st_mode & 07777, 0600u);
}

// Writers take the lock file's lock, never the file's own (any reader may
// hold that): a holder of the file itself refuses no write, while an
// earlier build's writer, which takes the lock file first too, and one of
// this build exclude each other.
TEST_F(SettingsModel, WritersTakeTheLockFileOnly) {
    common::RewriteOptions options;
    options.check = docCheck;
    put(kPath, docOf({"/opt/a"}));
    board().setVirtualSleep(true);
    const auto keep = [](const SettingsRead& r) { return std::optional(r.document); };
    {
        platform::UniqueFd reader(platform::host().open(kPath, O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(platform::host().flock(reader.get(), LOCK_EX), 0);
        EXPECT_EQ(common::rewriteSettings(kPath, keep, options), 0);
        common::SettingsLock lock(kPath);
        EXPECT_TRUE(lock.held());
    }
    {
        // An earlier build's writer between its steps holds the lock file.
        platform::UniqueFd earlier(platform::host().open(std::string(kPath) + ".lock", O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(platform::host().flock(earlier.get(), LOCK_EX), 0);
        EXPECT_EQ(common::rewriteSettings(kPath, keep, options), EWOULDBLOCK);
    }
    {
        // This build's writer holds it: an earlier build's writer is kept out.
        common::SettingsLock lock(kPath);
        ASSERT_TRUE(lock.held());
        std::thread([&] {
            platform::UniqueFd earlier(platform::host().open(std::string(kPath) + ".lock", O_RDONLY | O_CLOEXEC));
            EXPECT_NE(platform::host().flock(earlier.get(), LOCK_EX | LOCK_NB), 0);
        }).join();
        // Its own writes go on under it.
        EXPECT_EQ(common::rewriteSettings(kPath, keep, options), 0);
    }
    // Two writers of this build, many times over: each write is taken or
    // refused, none waits past its bound, and the file stays whole.
    board().setVirtualSleep(false);
    std::atomic<int> written{0};
    const auto writer = [&](const std::string& item) {
        for (int i = 0; i < 40; ++i) {
            const int err = common::rewriteSettings(kPath, keep, options);
            if (err == 0)
                ++written;
            else
                EXPECT_EQ(err, EWOULDBLOCK) << item;
        }
    };
    std::thread a(writer, "a"), b(writer, "b");
    a.join();
    b.join();
    EXPECT_GT(written.load(), 0);
    EXPECT_EQ(common::readSettings(kPath, docCheck).outcome, SettingsRead::Whole);
}

}  // namespace

// A sequence number near the top (a copy from the future) leaves every
// later write's number readable, and a cut of that write is read from its
// copy. At the top the number stays: the staleness check then no longer
// tells a copy written alone from the file.
TEST_F(SettingsModel, ANumberAtTheTopStaysReadableAndACutOfItsWriteReadsTheCopy) {
    common::RewriteOptions options;
    options.check = docCheck;
    options.copy = common::SecondCopy::Always;
    const QByteArray v5 = common::sealDocument(docOf({"/opt/a"}), 5);
    const QByteArray next = docOf({"/opt/a", "/opt/b"});
    for (const quint64 future : {quint64{9999999999999999999ull}, std::numeric_limits<quint64>::max()}) {
        SCOPED_TRACE(future);
        put(kPath, v5);
        put(kCopy, common::sealDocument(docOf({"/opt/old"}), future));
        ASSERT_EQ(common::rewriteSettings(kPath, [&](const SettingsRead&) { return std::optional(next); }, options), 0);
        const QByteArray written = get(kPath);
        const quint64 expected = future == std::numeric_limits<quint64>::max() ? future : future + 1;
        EXPECT_EQ(common::checkSeal(written).sequence, expected);
        EXPECT_EQ(common::readSettings(kPath, docCheck).nextSequence, expected == future ? future : expected + 1);
        // Cut with the old first line, and with the new one.
        for (const QByteArray& cut : {laidOver(v5, written, 30, written.size()), laidOver(v5, written, 0, 60)}) {
            put(kPath, cut);
            const SettingsRead read = common::readSettings(kPath, docCheck);
            EXPECT_EQ(read.outcome, SettingsRead::FromCopy);
            EXPECT_TRUE(read.document.contains("/opt/b"));
        }
    }
    // What the top lets happen: a copy left behind at it stands in.
    const quint64 top = std::numeric_limits<quint64>::max();
    put(kCopy, common::sealDocument(docOf({"/opt/stale"}), top));
    const QByteArray newer = common::sealDocument(docOf({"/opt/newer"}), top);
    put(kPath, laidOver(newer, common::sealDocument(docOf({"/opt/newest", "/opt/x"}), top), 0, 70));
    const SettingsRead read = common::readSettings(kPath, docCheck);
    EXPECT_EQ(read.outcome, SettingsRead::FromCopy);
    EXPECT_TRUE(read.document.contains("/opt/stale"));
}

// A hand edit that leaves the seal in cannot be told from a tear: the copy is
// read, and the log says it may be an edit, so the operator knows why it
// did not take.
TEST_F(SettingsModel, AHandEditWithItsSealLeftInIsSaidToBeReadFromTheCopy) {
    const QByteArray v5 = common::sealDocument(docOf({"/opt/a"}), 5);
    put(kPath, QByteArray(v5).replace("/opt/a", "/opt/edited"));
    put(kCopy, v5);
    const SettingsRead read = common::readSettings(kPath, docCheck);
    EXPECT_EQ(read.outcome, SettingsRead::FromCopy);
    EXPECT_EQ(read.document, v5);
    EXPECT_TRUE(logged(QtCriticalMsg, "edited by hand with its seal left in"));
}
