/*
 * Pins down how XML texts become integers and fixed-size key fields. A text that is not wholly a
 * decimal number, or is out of range, reads as 0; a key is cut at a character boundary and the
 * rest of its field is zeroed.
 */
#include <gtest/gtest.h>

#include <QDomDocument>
#include <cstring>

#include "common/xml_values.h"

namespace {

TEST(XmlValues, IntegerAttributesReadAsZeroUnlessAPlainDecimalNumber) {
    QDomDocument doc;
    QDomElement e = doc.createElement("E");
    struct Case {
        const char* text;  // nullptr: attribute missing
        int expected;
    };
    // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int. One
    // step past either limit must give 0, not a wrapped or clamped value.
    const Case cases[] = {
        {"42", 42},          {"-7", -7},          {"2147483647", 2147483647}, {"-2147483648", -2147483647 - 1},
        {nullptr, 0},        {"", 0},             {"abc", 0},                 {"12abc", 0},
        {"2147483648", 0},   {"-2147483649", 0},  {"0x10", 0},                {"1.5", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(missing)");
        // One element serves all rows, so the missing case must remove the attribute; otherwise it
        // would still hold the row before it.
        if (c.text)
            e.setAttribute("A", QString::fromLatin1(c.text));
        else
            e.removeAttribute("A");
        EXPECT_EQ(common::attributeNumber(e, "A"), c.expected);
    }
}

TEST(XmlValues, SixtyFourBitTextsKeepWhatThirtyTwoBitsCannot) {
    EXPECT_EQ(common::decimalNumber64("5000000000"), 5000000000LL);
    EXPECT_EQ(common::decimalNumber64("-9223372036854775808"), INT64_MIN);
    EXPECT_EQ(common::decimalNumber64("9223372036854775808"), 0);
    EXPECT_EQ(common::decimalNumber64("abc"), 0);
    EXPECT_EQ(common::decimalNumber("5000000000"), 0);
    EXPECT_EQ(common::decimalNumber("300"), 300);
}

TEST(XmlValues, AKeyIsCutToThirtyTwoBytesAndZeroFilled) {
    PairedInfoStruct entry;
    // The 'z' filling makes any byte that copyKey leaves unwritten show up below.
    std::memset(entry.SelfKybKey, 'z', sizeof entry.SelfKybKey);
    common::copyKey(entry.SelfKybKey, QString(40, QLatin1Char('a')));
    EXPECT_EQ(std::string(entry.SelfKybKey), std::string(32, 'a'));
    EXPECT_EQ(entry.SelfKybKey[32], '\0');

    std::memset(entry.PairedKYBKey, 'z', sizeof entry.PairedKYBKey);
    common::copyKey(entry.PairedKYBKey, "0123abcd");
    EXPECT_STREQ(entry.PairedKYBKey, "0123abcd");
    for (size_t i = 8; i < sizeof entry.PairedKYBKey; ++i) EXPECT_EQ(entry.PairedKYBKey[i], '\0') << i;
    EXPECT_EQ(entry.ipAddress, 0);
    EXPECT_EQ(entry.heartbeatStatus, 0);

    // Two-byte characters after one byte: the 32nd byte would be half of one.
    std::memset(entry.SelfKybKey, 'z', sizeof entry.SelfKybKey);
    // One byte for the 'a' and two for each U+00E9: fifteen of them end at 31 bytes, and a
    // sixteenth would need 33. So 16 characters survive and bytes 31 onward are zero.
    const QString wide = QStringLiteral("a") + QString(20, QChar(0xE9));
    common::copyKey(entry.SelfKybKey, wide);
    EXPECT_EQ(QString::fromUtf8(entry.SelfKybKey), wide.left(16));
    for (size_t i = 31; i < sizeof entry.SelfKybKey; ++i) EXPECT_EQ(entry.SelfKybKey[i], '\0') << i;
}

}  // namespace
