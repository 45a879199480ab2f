/*
 * Registers the wait condition and the two extra pictures for the key "appmonitor". The lambdas do
 * not run here: the walk calls them later with its ShotContext, and each looks the widget up
 * afresh through page(), so no pointer to it is kept between steps. A missing widget counts as
 * ready and leaves the variants without effect.
 */
#include "AppMonitorShots.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QTabWidget>
#include <QTableView>

#include "AppMonitorCustomWidget.h"
#include "AppMonitorModel.h"
#include "AppMonitorTableHeader.h"
#include "StackedPageWidget.h"
#include "ScreenshotRegistry.h"
#include "TeskToolTip.h"
#include "XMLReadWriteController.h"

namespace shots {
namespace {

AppMonitorCustomWidget* page(ShotContext& c) {
    return c.pages ? c.pages->findChild<AppMonitorCustomWidget*>() : nullptr;
}

}  // namespace

void registerAppMonitorShots() {
    // registerPage appends, so a second registration would queue the same pictures twice.
    static bool done = false;
    if (done) return;
    done = true;
    registerPage(
        "appmonitor",
        {.before = {},
         .ready =
             [](ShotContext& c) {
                 AppMonitorCustomWidget* p = page(c);
                 // Asked again before each variant's picture, as the walk reuses this check and
                 // waitMs for them.
                 return !p || p->model()->rowCount() == data::XMLReadWriteController::Inst()->getXMLAppData().size();
             },
         .waitMs = 3000,
         .variants = {{"legend", [](ShotContext& c) {
                           AppMonitorCustomWidget* p = page(c);
                           if (!p) return;
                           // As the pointer resting on the title's information icon does.
                           AppMonitorTableHeader* header = p->header();
                           // A point 30 pixels into the column's section, wherever scrolling has
                           // put it; the event needs it both in viewport and in global
                           // coordinates.
                           const QPoint at(header->sectionViewportPosition(AppMonitorModel::ColName) + 30,
                                           header->height() / 2);
                           QHelpEvent tip(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
                           QApplication::sendEvent(header->viewport(), &tip);
                       }},
                      {"servers", [](ShotContext& c) {
                           AppMonitorCustomWidget* p = page(c);
                           auto* tabs = p ? p->findChild<QTabWidget*>("tabWidget") : nullptr;
                           if (tabs && tabs->count() > 1) tabs->setCurrentIndex(1);
                       }}}});
}

}  // namespace shots
