// The shipped player-failover list against the board table.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>
#include <string>
#include <vector>

#include "models/model_table.h"
#include "wmi/kyb_support_list.h"

namespace {

// Uses EXPECT throughout because gtest's ASSERT macros need a function returning void; after a
// failure the caller still gets the codes read so far.
std::vector<std::string> shippedFailoverList() {
    QFile f(QString(SERVICE_CONFIG_DIR) + "/KybPlayerFailover.xml");
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    std::vector<std::string> codes;
    EXPECT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name().toString(), "QeldPlayerFailoverCapability");
    while (xml.readNextStartElement()) codes.push_back(xml.readElementText().toStdString());
    // The loop ends the same way at the closing tag and at a parse error, so only this check tells
    // a complete list from one cut short.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return codes;
}

TEST(SupportList, TheShippedFailoverListNamesBoardsOfTheTable) {
    const auto codes = shippedFailoverList();
    ASSERT_FALSE(codes.empty());
    // Both kinds of row must turn up, or the list would exercise just one side of the two-port
    // rule.
    bool twoPortRow = false, otherRow = false;
    for (const auto& code : codes) {
        const KybBoardRow* row = findKybBoard(code);
        ASSERT_NE(row, nullptr) << code;
        (row->failoverNeedsTwoPorts ? twoPortRow : otherRow) = true;
    }
    EXPECT_TRUE(twoPortRow && otherRow);
    // The Kyb mini PC: its BIOS prefix, LEDs, two HDMI ports, the platform watchdog.
    const std::string prefix = models::kybMiniPcBiosPrefixes().front();
    const KybBoardRow* mini = findKybBoard(prefix);
    ASSERT_NE(mini, nullptr);
    EXPECT_TRUE(mini->hardwareLed && mini->failoverNeedsTwoPorts && !mini->ecWatchdog);
    EXPECT_EQ(codes.front(), prefix);
    // A code without its digit or in lower case finds no row.
    EXPECT_EQ(findKybBoard("KYBM"), nullptr);
    EXPECT_EQ(findKybBoard("kybm1"), nullptr);
}

}  // namespace
