#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <climits>

#include "board_fixture.h"
#include "common/schema_check.h"
#include "platform/process.h"

namespace {

using common::SchemaVerdict;

constexpr const char* kSchema = R"(<?xml version="1.0"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema">
 <xs:element name="R">
  <xs:complexType>
   <xs:attribute name="A" type="xs:int" use="optional"/>
  </xs:complexType>
 </xs:element>
</xs:schema>
)";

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
    EXPECT_EQ(common::loadSchemaLibrary("libboardschema-none.so.0"), nullptr);
    EXPECT_EQ(common::loadSchemaLibrary("libc.so.6"), nullptr);  // loads, but checks nothing
    const common::SchemaCheckFunction check = common::loadSchemaLibrary(common::kSchemaLibrary);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check(nullptr, "<R/>", 4), common::kSchemaUnavailable);
    EXPECT_EQ(check("/nonexistent/r.xsd", "<R/>", 4), common::kSchemaUnavailable);
}

}  // namespace
