/*
 * Shows the heartbeat list as a tray icon and menu. A report goes into the list, which decides
 * whether signalHBShowDataInSystray is emitted; the slot behind that signal drops the old alerts
 * and builds new ones from the entries that are down. The menu's show and exit actions are passed
 * on as signals for the owner to act on.
 */
#include "SystemTrayWidget.h"

#include <QMenu>
#include <QSystemTrayIcon>

namespace view {
namespace {
const char* kIcon = ":/Application_Phase3/resources/tesk-images/appicon/Application_64.png";
const char* kBell = ":/Application_Phase3/resources/tesk-images/appicon/TraylogowithBell_64x64.png";
const char* kAlert = ":/Application_Phase3/resources/tesk-images/statusindicator/red1.png";

QString dotted(uint32_t ip) {
    return QStringLiteral("%1.%2.%3.%4").arg(ip >> 24).arg((ip >> 16) & 0xff).arg((ip >> 8) & 0xff).arg(ip & 0xff);
}
}  // namespace

SystemTrayWidget::SystemTrayWidget(QObject* parent) : QObject(parent) {
    icon_ = new QSystemTrayIcon(QIcon(QString::fromLatin1(kIcon)), this);
    icon_->setToolTip(QStringLiteral("TESK KYB Configuration Tool"));
    show_ = new QAction(QStringLiteral("TESK KYB Configuration Tool"), this);
    exit_ = new QAction(QStringLiteral("Exit"), this);
    // A menu's parent must be a widget and this object is none, so the destructor deletes the menu
    // itself.
    menu_ = new QMenu;
    // The two separators mark where alerts go; slotShowHBStatus() finds them by pointer, so they
    // must stay in the menu in this order.
    first_ = menu_->addSeparator();
    second_ = menu_->addSeparator();
    menu_->addAction(show_);
    menu_->addAction(exit_);
    menu_->setStyleSheet(QStringLiteral(
        "QMenu::separator{height:2px;background:lightgray;margin-left:2px;margin-right:1px;}QMenu::item{padding:6px "
        "30px 6px 30px;spacing:6px;border: 1px solid transparent;font-size:16px;width:250px;}"));
    icon_->setContextMenu(menu_);
    icon_->setVisible(true);
    connect(show_, &QAction::triggered, this, &SystemTrayWidget::notifyShowMaximized);
    connect(exit_, &QAction::triggered, this, &SystemTrayWidget::notifyExitApplication);
    connect(this, &SystemTrayWidget::signalHBShowDataInSystray, this, &SystemTrayWidget::slotShowHBStatus);
}

SystemTrayWidget::~SystemTrayWidget() {
    // The icon lets go of the menu before it is deleted; the icon, a child of this object, goes
    // later.
    icon_->setContextMenu(nullptr);
    delete menu_;
}

void SystemTrayWidget::setBell(bool bell) {
    bell_ = bell;
    icon_->setIcon(QIcon(QString::fromLatin1(bell ? kBell : kIcon)));
}

void SystemTrayWidget::updateHeartBeatMonitorInfo(PairedInfoStruct status) {
    const bool rebuild = list_.update(status);
    // The normal icon comes before the rebuild, which puts the bell back if a partner is still
    // down.
    if (list_.takeIconReset()) setBell(false);
    if (rebuild) emit signalHBShowDataInSystray();
}

void SystemTrayWidget::slotSetKYBListUnderConfig(QList<KYBData> list) {
    list_.setUnderConfiguration(list);
    emit signalHBShowDataInSystray();
}

void SystemTrayWidget::slotRefreshSystrayList() {
    list_.clear();
    emit signalHBShowDataInSystray();
    setBell(false);
}

void SystemTrayWidget::slotShowHBStatus() {
    // The alerts lie between the two separators, which stay.
    const QList<QAction*> actions = menu_->actions();
    // The loop walks a copy of the action list, so removing actions does not disturb it.
    bool inside = false;
    for (QAction* a : actions) {
        if (a == first_) {
            inside = true;
            continue;
        }
        if (a == second_) break;
        if (inside) {
            menu_->removeAction(a);
            delete a;
        }
    }
    lastAlert_ = nullptr;
    for (const HeartBeatData& e : list_.down()) {
        const QString address = dotted(uint32_t(e.ip));
        auto* alert = new QAction(QIcon(QString::fromLatin1(kAlert)), address + QStringLiteral("'s paired KYB is down"),
                                  menu_);
        // Inserting before the second separator keeps the alerts in list order.
        menu_->insertAction(second_, alert);
        lastAlert_ = alert;
        qInfo("update systray for KYB IP :: %s", qPrintable(address));
        setBell(true);
    }
}

}  // namespace view
