// The board pages' steps in the screenshot walk.
#include <QTabWidget>

#include "HwInfoCustomWidget.h"
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"

namespace shots {

namespace {
HwInfoCustomWidget* hwInfoPage(ShotContext& c) { return c.pages ? c.pages->findChild<HwInfoCustomWidget*>() : nullptr; }

// Shows a tab with the board read once (the page's own poll comes every 3 s).
Step hwInfoTab(int tab) {
    return [tab](ShotContext& c) {
        HwInfoCustomWidget* page = hwInfoPage(c);
        if (!page) return;
        if (auto* tabs = page->findChild<QTabWidget*>("tabWidget")) tabs->setCurrentIndex(tab);
        page->slotTimeout();
    };
}
}  // namespace

void registerProgramPages() {
    static const bool once = registerPage(
        "hwinfo", {.before = hwInfoTab(0),
                   .ready = {},
                   .waitMs = 0,
                   .variants = {{"fan", hwInfoTab(1)}, {"voltage", hwInfoTab(2)}}});
    (void)once;
}

}  // namespace shots
