#include "FailoverShots.h"

#include <memory>

#include "FailoverCustomWidget.h"
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"

namespace shots {
namespace {

// The client acts when it sees the picture before: the variant's wait
// covers the service's relay.
constexpr int kWizardWaitMs = 20000;

FailoverCustomWidget* page(ShotContext& c) {
    return qobject_cast<FailoverCustomWidget*>(c.pages->content("failoverPage"));
}

}  // namespace

void registerFailoverWizardVariants() {
    // The view the next picture waits for (-1: none, the page as it is).
    auto wanted = std::make_shared<int>(-1);
    registerPage(
        "failover",
        {.before = {},
         .ready =
             [wanted](ShotContext& c) {
                 FailoverCustomWidget* p = page(c);
                 if (*wanted < 0 || !p) return true;
                 if (p->getStackedWidgetIndex() != *wanted) return false;
                 if (*wanted == FailoverCustomWidget::ConfigView) return p->messageOverlay()->isVisible();
                 return !p->deviceCards().isEmpty();
             },
         .waitMs = kWizardWaitMs,
         .variants = {{"configuration", [wanted](ShotContext&) { *wanted = FailoverCustomWidget::ConfigView; }},
                      {"display", [wanted](ShotContext&) { *wanted = FailoverCustomWidget::DisplayView; }}}});
}

}  // namespace shots
