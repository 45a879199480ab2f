/*
 * Builds the tray icon with its menu and keeps the menu's changing parts up to date. The
 * constructor creates the fixed actions, sets up one entry list at each of two separators and
 * connects to the application monitor and the failover controller, whose lists arrive in
 * updateAppList() and updateHeartBeatMonitorInfo(). Menu choices go out as signals, except the
 * licence, which is opened here. A repeating timer emits a request for the service version until
 * updateServiceVersionInfo() receives one.
 */
#include "SystemTrayWidget.h"

#include <QAction>
#include <QDesktopServices>
#include <QHostAddress>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QUrl>

#include "AppPlayerfailovercontroller.h"
#include "WDTApplicationManager.h"
#include "common/program_directory.h"

namespace {
const char* const kMenuStyle =
    "QMenu::separator{ height:2px; background:lightgray; margin: 2px;}"
    "QMenu::item{ color: #F5F5F5; padding: 6px 30px 6px 30px; spacing: 6px; border: 1px solid "
    "transparent;font-size:16px;}"
    "QMenu::item:selected{ background-color: #0051A8}";
constexpr int kVersionQueryMs = 1000;
}  // namespace

SystemTrayWidget::SystemTrayWidget(QObject* parent) : QObject(parent) {
    versionTimer_ = new QTimer(this);
    trayIcon_ = new QSystemTrayIcon(this);
    trayIcon_->setIcon(QIcon(":/resources/images/app-icon.png"));
    trayIcon_->setVisible(true);
    trayIcon_->setToolTip("TESK Korv Suite");

    showAction_ = new QAction("TESK Korv Suite", this);
    viewLogsAction_ = new QAction("View Logs", this);
    licenceAction_ = new QAction("TESK Korv Suite", this);
    applicationVersionAction_ = new QAction("Application Version: ", this);
    serviceVersionAction_ = new QAction("Service Version:", this);
    exitAction_ = new QAction("Exit", this);
    // Has no parent, since a QMenu accepts only a widget as parent and this object is none; the
    // destructor deletes it.
    mainMenu_ = new QMenu();
    firstSeparator_ = mainMenu_->addSeparator();
    secondSeparator_ = mainMenu_->addSeparator();
    mainMenu_->addAction(showAction_);
    mainMenu_->addAction(viewLogsAction_);
    aboutMenu_ = mainMenu_->addMenu("About");
    aboutMenu_->addAction(licenceAction_);
    aboutMenu_->addAction(applicationVersionAction_);
    aboutMenu_->addAction(serviceVersionAction_);
    mainMenu_->addAction(exitAction_);
    // Both lists keep to a separator of the menu, so the menu and its separators must exist first.
    applications_ = std::make_unique<TrayEntryList>(mainMenu_, firstSeparator_);
    partners_ = std::make_unique<TrayEntryList>(mainMenu_, secondSeparator_);

    mainMenu_->setStyleSheet(kMenuStyle);
    aboutMenu_->setStyleSheet(kMenuStyle);
    versionTimer_->setInterval(kVersionQueryMs);
    trayIcon_->setContextMenu(mainMenu_);
    trayIcon_->setVisible(true);

    connect(versionTimer_, &QTimer::timeout, this, &SystemTrayWidget::queryServiceVersionInfo);
    connect(licenceAction_, &QAction::triggered, this, &SystemTrayWidget::showLicenceInfo);
    connect(showAction_, &QAction::triggered, this, &SystemTrayWidget::notifyShowMaximized);
    connect(exitAction_, &QAction::triggered, this, &SystemTrayWidget::notifyExitApplication);
    connect(viewLogsAction_, &QAction::triggered, this, &SystemTrayWidget::notifyViewLog);
    // With this object as receiver, Qt drops the connections to the two long-lived senders when it
    // is destroyed.
    connect(appMonitor::WDTApplicationManager::Inst(), &appMonitor::WDTApplicationManager::notifySetAppMonitorListData,
            this, &SystemTrayWidget::updateAppList);
    connect(playerfailover::AppPlayerfailovercontroller::getInst(),
            &playerfailover::AppPlayerfailovercontroller::SystraySetHeartBeatMonitorList, this,
            &SystemTrayWidget::updateHeartBeatMonitorInfo);
    setVersionInfo();
}

SystemTrayWidget::~SystemTrayWidget() {
    versionTimer_->stop();
    // The lists were built on the menu and its separators, so they go before the menu does.
    applications_.reset();
    partners_.reset();
    delete mainMenu_;
}

void SystemTrayWidget::setVersionInfo() {
    applicationVersionAction_->setText(QString("Application Version: %1").arg(kApplicationVersion));
    // The timer repeats, and the first request goes out one interval, 1000 ms, after this call.
    versionTimer_->start();
}

void SystemTrayWidget::queryServiceVersionInfo() {
    // Once a version is known no further request is sent, even when the slot is called directly.
    if (versionKnown_) return;
    emit notifyGetServiceVersionInfo();
    // Restarting counts the next 1000 ms from the end of the emit, so slow direct listeners do not
    // bring the requests closer together.
    versionTimer_->start();
}

void SystemTrayWidget::updateServiceVersionInfo(const QString& version) {
    // An empty answer counts as none: the text stays as it was and the requests go on.
    if (version.isEmpty()) return;
    serviceVersionAction_->setText(QString("Service Version: %1").arg(version));
    versionKnown_ = true;
    versionTimer_->stop();
}

QString SystemTrayWidget::applicationDot(bool monitoring, int state) {
    const QString base = ":/resources/statusindicator/appmonitor/";
    // Monitoring switched off outweighs the state, so (false, 1) gives not_monitor.png and not
    // running.png.
    if (!monitoring) return base + "not_monitor.png";
    switch (state) {
        case 1:
            return base + "running.png";
        case 0:
            return base + "not_running.png";
        case 2:
            return base + "not_response.png";
        default:
            return base + "not_monitor.png";
    }
}

QString SystemTrayWidget::partnerDot(int status) {
    const QString base = ":/resources/statusindicator/failover/";
    switch (status) {
        case 0:
            return base + "normal.png";
        case 1:
            return base + "failover.png";
        case 2:
            return base + "fail.png";
        default:
            return base + "no_connected.png";
    }
}

void SystemTrayWidget::updateApplications(const QList<Application>& list) {
    QList<TrayEntryList::Entry> entries;
    // The name goes in twice, where a partner's entry has its paired key and its address text.
    // Applications are thus told apart by name alone.
    for (const Application& app : list) entries.append({app.name, app.name, applicationDot(app.monitoring, app.state)});
    applications_->update(entries);
}

// Reduces the monitor's records to the plain Application struct. The state is passed on as a bare
// number, so its enum values must stay in step with the cases in applicationDot().
void SystemTrayWidget::updateAppList(QList<appMonitor::WDTApplicationData> appList) {
    QList<Application> list;
    for (const appMonitor::WDTApplicationData& app : appList)
        list.append({app.getName(), app.getMonitoringEnabled(), static_cast<int>(app.getState())});
    updateApplications(list);
}

void SystemTrayWidget::updateHeartBeatMonitorInfo(QList<HeartBeatMonitor> heartbeatMonitorList) {
    QList<TrayEntryList::Entry> entries;
    for (const HeartBeatMonitor& m : heartbeatMonitorList) {
        // The length is bounded by the size of the field, so a key that fills it without a
        // terminating zero is not read past its end.
        const QString key = QString::fromLatin1(m.pairedKey, static_cast<int>(qstrnlen(m.pairedKey, sizeof m.pairedKey)));
        entries.append({key, "KYB : " + QHostAddress(m.ipAddress).toString(), partnerDot(m.status)});
    }
    partners_->update(entries);
}

void SystemTrayWidget::showLicenceInfo() {
    // The path starts from the program's directory, so it does not depend on the directory the
    // program was started in.
    QDesktopServices::openUrl(
        QUrl::fromLocalFile(common::programDirectory() + QStringLiteral("/../License/Linux_License.html")));
}
