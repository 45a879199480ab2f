// The board pages' steps in the screenshot walk.
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QTabWidget>
#include <algorithm>
#include <memory>

#include "ChartWidget.h"
#include "HwInfoCustomWidget.h"
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"

namespace shots {

namespace {
// Samples a chart gets before its picture: its window full and one step
// scrolled, as after half a minute on the page.
constexpr int kChartSamples = ChartWidget::kWindow + 2;
constexpr int kSettleMs = 200;  // past the end of the chart's animation

HwInfoCustomWidget* hwInfoPage(ShotContext& c) { return c.pages ? c.pages->findChild<HwInfoCustomWidget*>() : nullptr; }

// The longest animation of the page's charts.
int chartAnimationMs(HwInfoCustomWidget* page) {
    int longest = 0;
    for (QChartView* view : page->findChildren<QChartView*>())
        longest = std::max(longest, view->chart()->animationDuration());
    return longest;
}

// Shows a tab and reads the board for it as the page's own poll does every
// 3 s, kChartSamples times, so that the chart shows its curves.
Step hwInfoTab(int tab, std::shared_ptr<QElapsedTimer> lastSample) {
    return [tab, lastSample](ShotContext& c) {
        HwInfoCustomWidget* page = hwInfoPage(c);
        if (!page) return;
        if (auto* tabs = page->findChild<QTabWidget*>("tabWidget")) tabs->setCurrentIndex(tab);
        for (int i = 0; i < kChartSamples; ++i) page->slotTimeout();
        lastSample->start();
    };
}

// The picture is taken once the chart's animation of the last sample ended.
Ready chartsAtRest(std::shared_ptr<QElapsedTimer> lastSample) {
    return [lastSample](ShotContext& c) {
        HwInfoCustomWidget* page = hwInfoPage(c);
        return !page || (lastSample->isValid() && lastSample->elapsed() >= chartAnimationMs(page) + kSettleMs);
    };
}
}  // namespace

void registerProgramPages() {
    static const bool once = [] {
        auto lastSample = std::make_shared<QElapsedTimer>();
        return registerPage("hwinfo",
                            {.before = hwInfoTab(0, lastSample),
                             .ready = chartsAtRest(lastSample),
                             .waitMs = 5000,
                             .variants = {{"fan", hwInfoTab(1, lastSample)}, {"voltage", hwInfoTab(2, lastSample)}}});
    }();
    (void)once;
}

}  // namespace shots
