#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <chrono>
#include <climits>
#include <thread>

#include "board_fixture.h"
#include "common/schema_check.h"
#include "schema_test_support.h"
#include "platform/process.h"

namespace {

using common::SchemaVerdict;

using schematest::kSchema;

// Accepts any root with any attributes.
constexpr const char* kPermissiveSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
 <xs:element name="R"><xs:complexType><xs:anyAttribute processContents="skip"/></xs:complexType></xs:element>
</xs:schema>
)";

class SchemaCheck : public emu::testing::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        board().writeFile("/etc/check/r.xsd", kSchema);
    }
    SchemaVerdict check(const QByteArray& document, const char* schema = "/etc/check/r.xsd") {
        return common::checkAgainstSchema(QString::fromUtf8(schema), document);
    }
};

TEST_F(SchemaCheck, DocumentsAreJudgedByTheSchema) {
    struct Case {
        const char* document;
        SchemaVerdict expected;
    };
    const Case cases[] = {
        {"<R A=\"5\"/>", SchemaVerdict::Valid},
        {"<R/>", SchemaVerdict::Valid},
        {"<R A=\"five\"/>", SchemaVerdict::Invalid},
        {"<R B=\"1\"/>", SchemaVerdict::Invalid},
        {"<S/>", SchemaVerdict::Invalid},
        {"<R A=\"5\">", SchemaVerdict::Invalid},
        {"", SchemaVerdict::Invalid},
        {"not xml at all", SchemaVerdict::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        EXPECT_EQ(check(c.document), c.expected);
    }
}

TEST_F(SchemaCheck, NoVerdictWithoutAUsableSchema) {
    EXPECT_EQ(check("<R/>", "/etc/check/missing.xsd"), SchemaVerdict::Unavailable);
    board().writeFile("/etc/check/broken.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">");
    EXPECT_EQ(check("<R/>", "/etc/check/broken.xsd"), SchemaVerdict::Unavailable);
    board().writeFile("/etc/check/notxml.xsd", "this is not a schema");
    EXPECT_EQ(check("<R/>", "/etc/check/notxml.xsd"), SchemaVerdict::Unavailable);
    EXPECT_FALSE(common::schemaReadable("/etc/check/missing.xsd"));
    EXPECT_TRUE(common::schemaReadable("/etc/check/r.xsd"));
}

TEST_F(SchemaCheck, TheDocumentNamesNoSchemaOrEntityOfItsOwn) {
    board().writeFile("/etc/check/any.xsd", kPermissiveSchema);
    const std::string any = board().root() + "/etc/check/any.xsd";
    EXPECT_EQ(check(QByteArray::fromStdString(
                  "<R xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:noNamespaceSchemaLocation=\"" + any +
                  "\" B=\"1\"/>")),
              SchemaVerdict::Invalid);
    // An outside DTD is not read: the document is refused, not judged by it.
    board().writeFile("/etc/check/plain.dtd", "<!ELEMENT R EMPTY>\n");
    EXPECT_EQ(check(QByteArray::fromStdString("<!DOCTYPE R SYSTEM \"file://" + board().root() +
                                              "/etc/check/plain.dtd\"><R/>")),
              SchemaVerdict::Invalid);
}

// The checks' library is loaded at the first check, not linked: a program
// with the checks starts without xerces-c and its chain. What judged the
// document is the loaded library.
TEST_F(SchemaCheck, TheLibraryIsLoadedAtTheFirstCheckNotLinked) {
    char self[PATH_MAX] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    const auto linked = platform::spawnAndCapture({"readelf", "-d", self}, {});
    ASSERT_NE(linked.output.find("(NEEDED)"), std::string::npos) << linked.output;
    EXPECT_EQ(linked.output.find("libxerces-c"), std::string::npos) << linked.output;
    EXPECT_EQ(linked.output.find("libboardschema"), std::string::npos) << linked.output;

    EXPECT_EQ(check("<R A=\"five\"/>"), SchemaVerdict::Invalid);
    QFile maps("/proc/self/maps");
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("/libboardschema.so")) << "not loaded";
    EXPECT_TRUE(mapped.contains("/libxerces-c")) << "not loaded";
}

// Without the library there is no verdict, and the reason is logged: a
// check that cannot run never passes a document.
TEST(SchemaLibrary, AMissingLibraryIsAnErrorNotAPass) {
    EXPECT_EQ(common::loadSchemaLibrary("libboardschema-none.so.0").check, nullptr);
    const common::LoadedSchemaLibrary libc = common::loadSchemaLibrary("libc.so.6");  // loads, but checks nothing
    EXPECT_EQ(libc.check, nullptr);
    EXPECT_EQ(libc.handle, nullptr);
    common::LoadedSchemaLibrary library = common::loadSchemaLibrary(common::kSchemaLibrary);
    ASSERT_NE(library.check, nullptr);
    EXPECT_EQ(library.check(nullptr, "<R/>", 4), common::kSchemaUnavailable);
    EXPECT_EQ(library.check("/nonexistent/r.xsd", "<R/>", 4), common::kSchemaUnavailable);
    // The preload starts xerces-c through it; without it the first check
    // would do that work.
    auto start = reinterpret_cast<int (*)()>(dlsym(library.handle, common::kSchemaStartSymbol));
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start(), common::kSchemaValid);
    common::closeSchemaLibrary(library);
}

// A library found missing is looked for again at the next check: here it
// is laid beside a program that found none at its first check, and the
// program's next check judges. Until then the program says what is missing.
TEST_F(SchemaCheck, AMissingLibraryIsLookedForAgainAtTheNextCheck) {
    schematest::ProbeCopy probe;
    ASSERT_TRUE(probe.start(SCHEMA_LOOKUP_PROBE, {"/etc/check/r.xsd"}));
    const QString first = probe.ask();
    EXPECT_TRUE(first.startsWith("unavailable [")) << first.toStdString();
    EXPECT_TRUE(first.contains("libboardschema.so.0")) << first.toStdString();
    EXPECT_EQ(probe.ask(), first);  // still missing: asked again, same answer
    ASSERT_TRUE(QFile::copy(SCHEMA_LIBRARY_FILE, probe.besideIt("libboardschema.so.0")));
    EXPECT_EQ(probe.ask(), "valid []");
    EXPECT_TRUE(probe.finish());
}

bool schemaChainMapped() {
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly)) return true;
    const QByteArray mapped = maps.readAll();
    return mapped.contains("/libboardschema.so") || mapped.contains("/libxerces-c");
}

// A program that checks at its start and on a rare save gives xerces-c and
// its chain back once no check has run for a while; the next check opens
// them again and still judges.
TEST_F(SchemaCheck, TheLibraryIsClosedWhenIdleAndOpenedAgainAtTheNextCheck) {
    EXPECT_EQ(check("<R A=\"5\"/>"), SchemaVerdict::Valid);
    ASSERT_TRUE(schemaChainMapped());
    const common::SchemaLibraryCounts before = common::schemaLibraryCounts();
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(100));
    int turns = 0;
    for (; turns < 400 && common::schemaLibraryCounts().closes == before.closes; ++turns)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ASSERT_EQ(common::schemaLibraryCounts().closes, before.closes + 1) << "not closed after " << turns << " turns";
    EXPECT_FALSE(schemaChainMapped()) << "closed, but still mapped";

    EXPECT_EQ(check("<R A=\"five\"/>"), SchemaVerdict::Invalid);
    EXPECT_TRUE(schemaChainMapped());
    EXPECT_EQ(common::schemaLibraryCounts().loads, before.loads + 1);
    common::closeSchemaLibraryWhenIdle(std::chrono::milliseconds(0));
}

}  // namespace
