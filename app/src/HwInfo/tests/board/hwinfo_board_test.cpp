// The hardware information page end to end: boardlinkd as a child on an
// emulated model board, the page (as uid 65534, offscreen) reading it
// through the facade and libeapi.so.0; ticks are called directly.
#include <QTabWidget>

#include "HwInfoCustomWidget.h"
#include "TeskApiController.h"
#include "desktop_user_test.h"
#include "emu/sensor_boards.h"
#include "chart_probe.h"
#include "page_probe.h"

namespace {

using teskapi::TeskApiController;

class HwInfoOnBoard : public boardlink::testing::DesktopUserTest {
protected:
    void TearDown() override {
        page_.reset();
        DesktopUserTest::TearDown();
    }

    // The page from here on runs as uid 65534; root stays the saved user,
    // only to change the board's files between ticks.
    HwInfoCustomWidget& openPage() {
        becomeDesktopUser();
        page_ = std::make_unique<HwInfoCustomWidget>();
        probe = std::make_unique<PageProbe>(*page_);
        EXPECT_EQ(::getuid(), boardlink::testing::kDesktopUid);
        return *page_;
    }
    std::unique_ptr<PageProbe> probe;

private:
    std::unique_ptr<HwInfoCustomWidget> page_;
};

// KBS-25A: a Super I/O board.
class HwInfoOnSuperIoBoard : public HwInfoOnBoard {
protected:
    int model() const override { return 25; }
};

// KBE-16A: an embedded-controller board.
class HwInfoOnEcBoard : public HwInfoOnBoard {
protected:
    int model() const override { return 16; }
};

constexpr const char* kSio = "/sys/devices/platform/nct61x6.2592/";
constexpr const char* kEc = "/sys/devices/platform/it5125_hwmon/hwmon/hwmon3/";

TEST_F(HwInfoOnSuperIoBoard, NamedSensorsShowWhatTheBoardReads) {
    board().writeFile(std::string(kSio) + "temp18_input", "25450\n");  // the board: "Mother Board"
    board().writeFile(std::string(kSio) + "temp19_input", "-3000\n");  // "CPU"
    // "CPU FAN" on its fixed PWM value: 153/255 of 5000 rpm.
    board().writeFile(std::string(kSio) + "fan2_mode", "0\n");
    board().writeFile(std::string(kSio) + "pwm2", "153\n");
    startDaemon();
    HwInfoCustomWidget& page = openPage();
    EXPECT_EQ(probe->filterText(0), "Filter (2/2)");
    EXPECT_EQ(probe->filterText(1), "Filter (2/2)");
    EXPECT_EQ(probe->filterText(2), "Filter (3/5)");  // groups 1 and 3 have no name
    EXPECT_EQ(probe->tileNames(0), (QStringList{"CPU", "Mother Board"}));

    page.slotTimeout();
    EXPECT_EQ(probe->tileValues(0), (QStringList{"-3", "25"}));
    ChartProbe chart(*probe->chart(0));
    EXPECT_EQ(chart.line(1)->points(), QList<QPointF>{QPointF(0, 25)});

    // The CPU sensor's attribute goes: its tile keeps its text, the board
    // sensor goes on.
    asRoot([&] {
        board().remove(std::string(kSio) + "temp19_input");
        board().writeFile(std::string(kSio) + "temp18_input", "30000\n");
    });
    page.slotTimeout();
    EXPECT_EQ(probe->tileValues(0), (QStringList{"-3", "30"}));
    EXPECT_EQ(chart.line(0)->count(), 1);
    EXPECT_EQ(chart.line(1)->count(), 2);

    probe->showTab(1);
    page.slotTimeout();
    EXPECT_EQ(probe->tileNames(1), (QStringList{"CPU FAN", "SYS FAN 1"}));
    EXPECT_EQ(probe->tileValues(1).value(0), "3000");
}

TEST_F(HwInfoOnEcBoard, UnnamedGroupsCountOnlyInTheTotalAndVoltsShowThreeDecimals) {
    board().writeFile(std::string(kEc) + "in2_input", "12048\n");  // "3V"
    startDaemon();
    HwInfoCustomWidget& page = openPage();
    // Temperature groups 1, 2, 4, 5, 6, 7, 8: only 1, 2 and 5 are named.
    EXPECT_EQ(probe->filterText(0), "Filter (3/7)");
    EXPECT_EQ(probe->tileNames(0), (QStringList{"CPU", "Mother Board", "MEMORY"}));

    probe->showTab(2);
    page.slotTimeout();
    EXPECT_EQ(probe->filterText(2), "Filter (2/5)");
    EXPECT_EQ(probe->tileNames(2), (QStringList{"3V", "5V"}));
    EXPECT_EQ(probe->tileValues(2).value(0), "12.048");
    ChartProbe chart(*probe->chart(2));
    EXPECT_EQ(chart.valueAxis()->labelFormat(), "%.2f");
    EXPECT_FLOAT_EQ(static_cast<float>(chart.line(0)->at(0).y()), 12.048f);
}

TEST_F(HwInfoOnEcBoard, WithoutBoardlinkdTheTabsStayEmpty) {
    HwInfoCustomWidget& page = openPage();
    EXPECT_FALSE(TeskApiController::getInst()->initialised());
    for (int tab = 0; tab < 3; ++tab) {
        probe->showTab(tab);
        page.slotTimeout();
        EXPECT_EQ(probe->filterText(tab), "Filter (0/0)");
        EXPECT_TRUE(probe->tiles(tab).isEmpty());
        EXPECT_TRUE(probe->legend(tab).isEmpty());
        EXPECT_EQ(ChartProbe(*probe->chart(tab)).lines(), 0);
    }
    EXPECT_TRUE(page.polling());
}

}  // namespace
