// The hardware information page on the recording adapter: the lists and
// readings a board gives, and statuses no emulated board gives.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QSignalSpy>
#include <QTest>

#include "HwInfoFilterDiaglog.h"
#include "RecordingTeskApiMgr.h"
#include "TeskApiController.h"
#include "TeskButton.h"
#include "TeskCheckBox.h"
#include "chart_probe.h"
#include "page_probe.h"

namespace {

using teskapi::TeskApiController;
using teskapi::testing::RecordingTeskApiMgr;
using teskapi::testing::Script;

// The process's facade answers from this script.
Script& board() {
    // Built once, on the first call, and shared by all tests. The maker holds its own shared
    // pointer, so the script outlives any adapter made from it. SetUp calls this before a page
    // exists.
    static std::shared_ptr<Script> script = [] {
        auto s = std::make_shared<Script>();
        TeskApiController::setAdapterMakerForTesting([s] { return std::make_unique<RecordingTeskApiMgr>(s); });
        return s;
    }();
    return *script;
}

class HwInfoPage : public ::testing::Test {
protected:
    // The script is shared, so what one test changes is put back here before the next, and the
    // record is cleared so that call counts start at zero.
    void SetUp() override {
        Script& s = board();
        std::lock_guard lock(s.mutex);
        s.record.clear();
        s.statuses.clear();
        s.values.clear();
        s.temperatureList = "1,2,5,14,18,19,20,21";
        s.fanList = "2,1";
        s.voltageList = "4,7,8";
        // The expected tiles fit tenths of a kelvin, rounded: 2986 is 298.6 K, about 25.4 °C, and
        // shows 25, while 2988 shows 26. Voltages are thousandths, fan speeds plain. Temperature
        // groups 19 to 21 have no value.
        s.values = {{0x20000, 2981}, {0x20002, 2986}, {0x20005, 2988}, {0x2000E, 2700}, {0x20012, 3000},
                    {0x22000, 2750}, {0x22001, 1200}, {0x2100C, 3300},  {0xA1001, 12048}};
    }
    // Each call points probe at the new page, so probe serves only the page made last. Tests that
    // call slotTimeout() themselves keep the long default interval.
    std::unique_ptr<HwInfoCustomWidget> makePage(int interval = HwInfoCustomWidget::kPollIntervalMs) {
        auto page = std::make_unique<HwInfoCustomWidget>(nullptr, interval);
        probe = std::make_unique<PageProbe>(*page);
        return page;
    }
    std::unique_ptr<PageProbe> probe;
};

TEST_F(HwInfoPage, TheFirstFiveOfTheListAreShownAndReadEachTick) {
    auto page = makePage();
    EXPECT_EQ(probe->filterText(0), "Filter (5/8)");
    EXPECT_EQ(probe->filterText(1), "Filter (2/2)");
    EXPECT_EQ(probe->filterText(2), "Filter (2/3)");  // group 8 has no name
    EXPECT_EQ(probe->tileNames(0), (QStringList{"CPU", "Mother Board", "MEMORY", "PCH", "EC internal sensor"}));
    EXPECT_EQ(probe->legendNames(0), probe->tileNames(0));
    EXPECT_EQ(PageProbe::color(probe->tiles(0)[0]), "#41cbad");
    EXPECT_EQ(PageProbe::color(probe->legend(0)[4]), "#96aaae");
    // The fan list is already counted in the filter text, but tiles are made only once the tab is
    // shown.
    EXPECT_TRUE(probe->tiles(1).isEmpty());
    EXPECT_EQ(board().count("EApiBoardGetValue"), 0);

    page->slotTimeout();
    EXPECT_EQ(probe->tileValues(0), (QStringList{"25", "25", "26", "-3", "27"}));
    ChartProbe chart(*probe->chart(0));
    ASSERT_EQ(chart.lines(), 5);
    EXPECT_EQ(chart.line(3)->points(), QList<QPointF>{QPointF(0, -3)});
    EXPECT_EQ(chart.valueAxis()->labelFormat(), "%d");

    // A reading that fails is skipped for that tick; the others go on.
    {
        std::lock_guard lock(board().mutex);
        board().values.remove(0x20002);
        board().values[0x20000] = 3131;
    }
    page->slotTimeout();
    EXPECT_EQ(probe->tileValues(0), (QStringList{"40", "25", "26", "-3", "27"}));
    EXPECT_EQ(chart.line(0)->count(), 2);
    EXPECT_EQ(chart.line(1)->count(), 1);
}

// The list says "2,1", yet group 1 (0x22000, 2750 RPM) comes first, because order follows the id.
TEST_F(HwInfoPage, FanLineOneIsTheLowerIdAndVoltsShowThreeDecimals) {
    auto page = makePage();
    probe->showTab(1);
    EXPECT_EQ(probe->tileNames(1), (QStringList{"CPU FAN", "SYS FAN 1"}));
    EXPECT_EQ(PageProbe::color(probe->tiles(1)[0]), "#41cbad");
    page->slotTimeout();
    EXPECT_EQ(probe->tileValues(1), (QStringList{"2750", "1200"}));
    EXPECT_EQ(probe->tiles(1)[0]->findChild<QLabel*>("unit")->text(), "RPM");

    probe->showTab(2);
    page->slotTimeout();
    EXPECT_EQ(probe->tileNames(2), (QStringList{"3V", "DC IN"}));
    EXPECT_EQ(probe->tileValues(2), (QStringList{"3.3", "12.048"}));
    ChartProbe chart(*probe->chart(2));
    EXPECT_EQ(chart.valueAxis()->labelFormat(), "%.2f");
    // Compared as floats, since the reading is 12.048 in single precision and would differ from
    // the double.
    EXPECT_FLOAT_EQ(static_cast<float>(chart.line(1)->at(0).y()), 12.048f);
}

TEST_F(HwInfoPage, ApplyingThreeSensorsRebuildsTheTab) {
    board().temperatureList = "1,2,3,5,14,18,19,20,21";  // group 3 has no name
    auto page = makePage();
    EXPECT_EQ(probe->filterText(0), "Filter (5/9)");
    page->slotTimeout();

    HwInfoFilterDiaglog* dialog = page->filterDialog();
    auto boxes = dialog->findChild<QGroupBox*>("groupBox")->findChildren<TeskCheckBox*>();
    // Nine groups are listed, but only the eight named ones get a box.
    ASSERT_EQ(boxes.size(), 8);
    // Shown: CPU, Mother Board, MEMORY, PCH, EC internal sensor; untick two.
    boxes[1]->click();
    boxes[3]->click();
    boxes[7]->click();  // "Fan air vent" instead
    dialog->findChild<TeskButton*>("applyButton")->click();

    // Five less two plus one is four. The total falls from 9 to 8, as the unnamed group no longer
    // counts after Apply.
    EXPECT_EQ(probe->filterText(0), "Filter (4/8)");
    // Looked up again because refilling the dialog replaces its boxes, so the earlier pointers are
    // not relied on.
    boxes = dialog->findChild<QGroupBox*>("groupBox")->findChildren<TeskCheckBox*>();
    boxes[7]->click();
    dialog->findChild<TeskButton*>("applyButton")->click();
    EXPECT_EQ(probe->filterText(0), "Filter (3/8)");
    EXPECT_EQ(probe->tileNames(0), (QStringList{"CPU", "MEMORY", "EC internal sensor"}));
    EXPECT_EQ(probe->legendNames(0), probe->tileNames(0));
    QStringList colors;
    for (auto* entry : probe->legend(0)) colors << PageProbe::color(entry);
    // Colours go by position, not by sensor: "EC internal sensor" had the fifth, #96aaae, and now
    // takes the third.
    EXPECT_EQ(colors, (QStringList{"#41cbad", "#b17fd8", "#7ada2f"}));
    ChartProbe chart(*probe->chart(0));
    ASSERT_EQ(chart.lines(), 3);
    EXPECT_EQ(chart.line(2)->pen().color().name(), "#7ada2f");
    EXPECT_EQ(chart.line(0)->count(), 0);  // the chart starts afresh
    page->slotTimeout();
    EXPECT_EQ(probe->tileValues(0), (QStringList{"25", "26", "27"}));
}

TEST_F(HwInfoPage, AFailedListLeavesTheTabEmpty) {
    board().statuses["TeskGetSupportedVoltageGroup"] = 0xFFFFF0FFu;
    board().temperatureList = "";  // a list of length 0
    auto page = makePage();
    EXPECT_EQ(probe->filterText(0), "Filter (0/0)");
    EXPECT_EQ(probe->filterText(2), "Filter (0/0)");
    // One failed list does not affect the others.
    EXPECT_EQ(probe->filterText(1), "Filter (2/2)");
    probe->showTab(2);
    page->slotTimeout();
    EXPECT_TRUE(probe->tiles(2).isEmpty());
    // The fans could be read, but a tick reads only the tab being shown, and that one has no
    // sensors.
    EXPECT_EQ(board().count("EApiBoardGetValue"), 0);
    EXPECT_EQ(ChartProbe(*probe->chart(2)).lines(), 0);
}

TEST_F(HwInfoPage, PollsEveryIntervalAlsoWhileHidden) {
    {
        auto page = makePage();
        EXPECT_EQ(page->pollInterval(), 3000);
        EXPECT_TRUE(page->polling());
    }
    // The first page is gone by now, so its timer cannot add to the count.
    auto page = makePage(5);
    page->show();
    page->hide();
    EXPECT_TRUE(page->polling());
    // Five sensors are read per tick, so ten reads need at least two ticks, which shows that the
    // timer repeats. The wait handles events, without which it would not fire.
    EXPECT_TRUE(QTest::qWaitFor([] { return board().count("EApiBoardGetValue") >= 10; }, 5000));
    EXPECT_EQ(probe->tiles(0).size(), 5);
}

}  // namespace
