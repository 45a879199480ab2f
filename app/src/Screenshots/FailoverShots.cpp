/*
 * Lets the screenshot code wait for the failover page's views and put its state into words. In the
 * walk, the variants registered here only set which view to wait for; they do not bring it up
 * themselves. In the on-request mode, watchFailoverPage has to be called first so that tray
 * summaries are stored, and describeFailoverPage then reads the widgets and that summary into text
 * lines.
 */
#include "FailoverShots.h"

#include <QLabel>
#include <memory>

#include "DiagramCards.h"
#include "FailoverCustomWidget.h"
#include "FailoverPariedLine.h"
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"

namespace shots {
namespace {

// The client acts when it sees the picture before: the variant's wait
// covers the service's relay.
constexpr int kWizardWaitMs = 20000;

// Needs c.pages to be set. The result is null when the content under that name is not a
// FailoverCustomWidget, so callers check it.
FailoverCustomWidget* page(ShotContext& c) {
    return qobject_cast<FailoverCustomWidget*>(c.pages->content("failoverPage"));
}

// The last tray summary the page gave.
QList<HeartBeatMonitor>& traySummary() {
    // Empty until the page first emits its signal after watchFailoverPage, then replaced whole by
    // each new list.
    static QList<HeartBeatMonitor> summary;
    return summary;
}

// Finds the kind of link by comparing the drawn pen's colour and style with the page's own pens.
// The table is searched in order, so if two pens looked alike the earlier name would be given.
QString penName(FailoverCustomWidget* p, FailoverPariedLine* line) {
    using playerfailover::LinkPen;
    const QColor colour = line->drawingPen().color();
    const Qt::PenStyle style = line->drawingPen().style();
    const std::pair<LinkPen, const char*> pens[] = {
        {LinkPen::Failover, "failover"}, {LinkPen::Primary, "primary"}, {LinkPen::Standby, "standby"},
        {LinkPen::Inactive, "inactive"}};
    for (const auto& [pen, name] : pens)
        if (p->penFor(pen).color() == colour && p->penFor(pen).style() == style) return QString::fromLatin1(name);
    return QStringLiteral("other");
}

}  // namespace

// Call it once per page: every call adds another connection.
void watchFailoverPage(ShotContext& c) {
    FailoverCustomWidget* p = page(c);
    if (!p) return;
    QObject::connect(p, &FailoverCustomWidget::notifySysTrayHeartBeatMonitorList, p,
                     [](const QList<HeartBeatMonitor>& list) { traySummary() = list; });
}

QStringList describeFailoverPage(ShotContext& c) {
    FailoverCustomWidget* p = page(c);
    if (!p) return {QStringLiteral("no page")};
    QStringList lines{QStringLiteral("view %1").arg(p->getStackedWidgetIndex())};
    const auto& cards = p->deviceCards();
    for (int i = 0; i < cards.size(); ++i) {
        DeviceInfoWidget* info = cards[i]->deviceInfo();
        // The address is made one word, so that the line splits at spaces into fixed fields: "a
        // b" becomes "a_b". isVisibleTo judges the label within its card, so host and peer are
        // told apart even while another view is in front.
        lines << QStringLiteral("card %1 %2 %3 %4")
                     .arg(i)
                     .arg(info->ipLabel()->text().simplified().replace(' ', '_'))
                     .arg(info->hostLabel()->isVisibleTo(cards[i]) ? "host" : "peer")
                     .arg(info->indicator()->status());
    }
    const auto& links = p->failoverLinks();
    for (int i = 0; i < links.size(); ++i) lines << QStringLiteral("failoverlink %1 %2").arg(i).arg(penName(p, links[i]));
    QStringList tray;
    for (const HeartBeatMonitor& m : traySummary()) tray << QString::number(m.status);
    // Statuses 1 and 0 give "tray 1,0"; before any summary the list after the word is empty.
    lines << QStringLiteral("tray %1").arg(tray.join(','));
    return lines;
}

void registerFailoverWizardVariants() {
    // The view the next picture waits for (-1: none, the page as it is).
    auto wanted = std::make_shared<int>(-1);
    // The ready check and both steps share wanted. It is -1 for the page's own picture, which
    // therefore passes at once, and each variant's step sets it before that variant's wait begins.
    registerPage(
        "failover",
        {.before = {},
         .ready =
             [wanted](ShotContext& c) {
                 FailoverCustomWidget* p = page(c);
                 if (*wanted < 0 || !p) return true;
                 if (p->getStackedWidgetIndex() != *wanted) return false;
                 // The right view alone is not enough: the configuration view also needs its
                 // message showing, the display view at least one card.
                 if (*wanted == FailoverCustomWidget::ConfigView) return p->messageOverlay()->isVisible();
                 return !p->deviceCards().isEmpty();
             },
         .waitMs = kWizardWaitMs,
         .variants = {{"configuration", [wanted](ShotContext&) { *wanted = FailoverCustomWidget::ConfigView; }},
                      {"display", [wanted](ShotContext&) { *wanted = FailoverCustomWidget::DisplayView; }}}});
}

}  // namespace shots
