#include <gtest/gtest.h>

#include "board_fixture.h"
#include "common/schema_check.h"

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

}  // namespace
