/*
 * Builds the application window and routes what acts on it: sidebar choices, service notices, tray
 * commands and screen changes. The constructor reads the platform setting first; if the platform
 * is not capable, only the tray is made and formBuilt_ stays false. Otherwise it builds the form,
 * hides entries and makes the connections before it chooses the first page. showApplication then
 * shows or hides the window and arranges for the other pages and the tray icon. Closing only hides
 * the window until onSystrayExit has set exitRequested_.
 */
#include "MainWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "AfterFirstPaint.h"
#include "IPCSocketSender.h"
#include "ShellSettings.h"
#include "SidebarItem.h"
#include "SidebarWidget.h"
#include "StackedPageWidget.h"
#include "SystemTrayWidget.h"
#include "TeskApiController.h"
#include "Titlebar.h"
#include "servicemanager.h"

namespace {
constexpr int kProductKindWithFeatureList = 2;
constexpr int kFeatureGpio = 4;
constexpr int kFeatureFan = 5;
constexpr int kFeatureUsbPower = 7;
constexpr int kFeatureBuzzer = 10;
constexpr int kWizardStarted = 8;
constexpr int kPaintWaitMs = 5000;

// Takes 70 % of a length and drops the fraction: 1366 gives 956.2 and so 956.
int shrink(int value) { return static_cast<int>(value * 0.7); }
}  // namespace

void Ui_MainWindow::setupUi(QMainWindow* w, const ShellParts& parts) {
    if (w->objectName().isEmpty()) w->setObjectName("MainWindow");
    w->resize(1280, 720);
    w->setMinimumSize(500, 500);
    w->setMaximumSize(1920, 1080);
    w->setBaseSize(1280, 720);
    centralwidget = new QWidget(w);
    centralwidget->setObjectName("centralwidget");
    centralwidget->setMinimumSize(500, 500);
    centralwidget->setMaximumSize(1920, 1080);
    centralwidget->setBaseSize(1280, 720);
    centralLayout = new QVBoxLayout(centralwidget);
    centralLayout->setSpacing(0);
    centralLayout->setObjectName("centralLayout");
    centralLayout->setContentsMargins(0, 0, 0, 0);
    titleBar = new Titlebar(centralwidget);
    titleBar->setObjectName("titleBar");
    titleBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    centralLayout->addWidget(titleBar);
    contentwidget = new QWidget(centralwidget);
    contentwidget->setObjectName("contentwidget");
    contentwidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    contentwidget->setBaseSize(1280, 688);
    // The first page is built when it is chosen, the others after the
    // window's first paint (showApplication).
    stackedwidget = new StackedPageWidget(contentwidget, parts.factory, parts.link, StackedPageWidget::Build::Later);
    stackedwidget->setObjectName("stackedwidget");
    // The stack is in no layout, so it stays empty until resizeEvent gives it the size of the
    // content area.
    stackedwidget->setGeometry(QRect(0, 0, 0, 0));
    stackedwidget->setBaseSize(1280, 688);
    // Made after the page stack, so it lies over the stack's left side.
    sideBar = new SidebarWidget(contentwidget);
    sideBar->setObjectName("sideBar");
    sideBar->setGeometry(QRect(0, 0, 56, 688));
    sideBar->setBaseSize(56, 688);
    centralLayout->addWidget(contentwidget);
    w->setCentralWidget(centralwidget);
}

// Frameless from the start (the title bar is the window's own): flags set
// after the form is built make Qt create the native window again and polish
// every widget a second time.
MainWindow::MainWindow(QWidget* parent, ShellParts parts)
    : QMainWindow(parent, Qt::Window | Qt::FramelessWindowHint), ui_(new Ui_MainWindow), parts_(parts) {
    // A missing link or API falls back to the process-wide instance. A null factory is passed on
    // to the page stack as it is.
    if (!parts_.link) parts_.link = servicemanager::getInst();
    if (!parts_.api) parts_.api = teskapi::TeskApiController::getInst();
    auto& store = shell::settings();
    platformCapable_ = store.getPltDependencySetting() != 0;
    // On this path the pointers inside ui_ are never set, so code that can run without a form has
    // to check formBuilt_ before it uses them.
    if (!platformCapable_) {
        tray();
        return;
    }

    ledSupport_ = store.getIsHardwareLEDSupport() != 0;
    serverMonitorSupport_ = store.getIsServerMonitorSupport() != 0;
    playerFailoverCapable_ = store.getPlayerFailoverSettings() != 0;
    advancedSettingSupport_ = store.getAdvanceSettingSupport() != 0;
    alwaysWdt_ = store.getAlwaysWDTEnable() != 0;
    ui_->setupUi(this, parts_);
    // Set as soon as the pointers in ui_ are valid, because the accessors, tray() and resizeEvent
    // go by it.
    formBuilt_ = true;
    InitTitleBar();
    // Entries are hidden before the first page is chosen further down, so that choice is made on
    // the final sidebar.
    hideUnsupportedItems();
    makeConnections();

    if (playerFailoverCapable_ && store.getConfigToolState() == 1) {
        qInfo("CONFIG RUNNING Switch to Failover");
        ui_->sideBar->notifycurrentWidgetChanged("failover");
        ui_->stackedwidget->setCurrenPageWidget("failoverPage");
    } else {
        calculateFirstWidget();
    }
}

// ui_ only holds pointers. The widgets are Qt children of the window and are destroyed with it.
MainWindow::~MainWindow() { delete ui_; }

Titlebar* MainWindow::titleBar() const { return formBuilt_ ? ui_->titleBar : nullptr; }
SidebarWidget* MainWindow::sideBar() const { return formBuilt_ ? ui_->sideBar : nullptr; }
StackedPageWidget* MainWindow::pageStack() const { return formBuilt_ ? ui_->stackedwidget : nullptr; }

void MainWindow::hideUnsupportedItems() {
    SidebarWidget* bar = ui_->sideBar;
    if (alwaysWdt_) bar->hideNotSupportItem("watchdog");
    if (!playerFailoverCapable_) bar->hideNotSupportItem("failover");
    bar->hideNotSupportItem("switchtheme");
    int kind = 0;
    const uint32_t status = parts_.api->GetDeviceProductInfo(&kind);
    if (status == 0 && kind == kProductKindWithFeatureList) {
        // The return codes are not looked at. The flags start as false, so a call that leaves its
        // flag untouched results in a hidden entry.
        parts_.api->GetFunctionSupport(&gpioSupported_, kFeatureGpio);
        parts_.api->GetFunctionSupport(&fanControlSupported_, kFeatureFan);
        parts_.api->GetFunctionSupport(&usbPowerSupported_, kFeatureUsbPower);
        parts_.api->GetFunctionSupport(&buzzerSupported_, kFeatureBuzzer);
        if (!gpioSupported_) bar->hideNotSupportItem("gpiocontrol");
        if (!fanControlSupported_) bar->hideNotSupportItem("fancontrol");
        if (!usbPowerSupported_) bar->hideNotSupportItem("usbswitch");
        if (!buzzerSupported_) bar->hideNotSupportItem("buzzer");
        qInfo("Board product kind %d: GPIO %d, fan control %d, USB power %d, buzzer %d", kind, gpioSupported_,
              fanControlSupported_, usbPowerSupported_, buzzerSupported_);
    } else {
        qInfo("Board product kind %d (status 0x%x): no board control pages", kind, status);
        // i2ccontrol has no feature query of its own above, so it is hidden only on this path.
        for (const char* key : {"gpiocontrol", "fancontrol", "usbswitch", "buzzer", "i2ccontrol"})
            bar->hideNotSupportItem(key);
    }
    // A page without its entry is built only when a notice or a switch asks.
    for (SidebarItem* item : bar->items()) {
        const QString name = item->objectName();
        // isHidden is true for an entry that was hidden itself. isVisible would be false for all
        // entries here, as the window is not shown yet. The page name is what follows the first
        // underscore plus "Page": "sidebarItem_buzzer" gives "buzzerPage".
        if (item->isHidden() && name.startsWith(QLatin1String("sidebarItem_")))
            ui_->stackedwidget->buildOnlyWhenAsked(name.mid(name.indexOf(QLatin1Char('_')) + 1) + "Page");
    }
}

void MainWindow::makeConnections() {
    servicemanager* link = parts_.link;
    StackedPageWidget* stack = ui_->stackedwidget;
    // Sidebar keys and page names differ only by the suffix: "buzzer" selects "buzzerPage". The
    // relay through stackedWidgetChanged lets others follow the choice too.
    connect(ui_->sideBar, &SidebarWidget::updateCurrentWidgetInStackWidget, this,
            [this](QString key) { emit stackedWidgetChanged(key + "Page"); });
    connect(this, &MainWindow::stackedWidgetChanged, stack, &StackedPageWidget::setCurrenPageWidget);
    // Connected by signature text, which Qt checks at run time: renaming the signal or the slot
    // still compiles but loses the connection with a warning.
    connect(link, SIGNAL(serviceHeartBeatMissing()), this, SLOT(onServiceHeartBeatMissing()));
    connect(link, &servicemanager::notifyUpdateConfigToolState, this, [this](int state) {
        if (state == kWizardStarted) ui_->sideBar->notifycurrentWidgetChanged("failover");
    });
    connect(link, &servicemanager::notifyShowAdvancedSettingDialog, this, &MainWindow::showMessageBox);
    connect(link, &servicemanager::notifyUpdateStartupEnable, ui_->titleBar,
            [this](int enable) { ui_->titleBar->setAlwayShow(enable != 0); });
    connect(link, &servicemanager::notifyUpdateWdtEnable, stack, &StackedPageWidget::onWdtEanbleChange);
    // Follows the screen that is primary at this moment; without a screen nothing is connected.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, SIGNAL(geometryChanged(QRect)), this, SLOT(screenChanged(QRect)));
}

SystemTrayWidget* MainWindow::tray() {
    if (tray_) return tray_;
    tray_ = new SystemTrayWidget(this);
    // Without a form there is no page stack to connect to, so the tray is made but not wired.
    // tray_ is already set here, as connectTray uses it.
    if (formBuilt_) connectTray();
    return tray_;
}

void MainWindow::connectTray() {
    servicemanager* link = parts_.link;
    StackedPageWidget* stack = ui_->stackedwidget;
    connect(tray_, &SystemTrayWidget::notifyShowMaximized, this, &MainWindow::showApplicationEvent);
    connect(tray_, &SystemTrayWidget::notifyExitApplication, this, &MainWindow::onSystrayExit);
    connect(tray_, &SystemTrayWidget::notifyViewLog, stack, &StackedPageWidget::onSysTrayViewLogPressed);
    // Version information makes a round trip: the tray's request goes to the link, and the link's
    // notice brings the answer back to the tray.
    connect(tray_, &SystemTrayWidget::notifyGetServiceVersionInfo, link, &servicemanager::getServiceVersionInfo);
    connect(link, &servicemanager::notifyGetServiceVersionInfo, tray_, &SystemTrayWidget::updateServiceVersionInfo);
}

void MainWindow::InitTitleBar() {
    Titlebar* bar = ui_->titleBar;
    connect(bar, &Titlebar::minBtnClicked, this, &MainWindow::showMinimized);
    connect(bar, &Titlebar::maxBtnClicked, this, [this] {
        // Compares the whole state, so a maximised window that also carries another state flag
        // takes the showMaximized branch.
        if (windowState() == Qt::WindowMaximized)
            showNormal();
        else
            showMaximized();
    });
    connect(bar, &Titlebar::closeBtnClicked, this, &MainWindow::close);
    connect(bar, &Titlebar::autoRunApp, this, [this](bool enable) {
        auto& store = shell::settings();
        // Stored first, so the settings array handed to the sender is fetched after the change.
        store.setShowStartup(enable ? 1 : 0);
        parts_.link->getIPCMessageSender()->onAdvancedSettingChanged(store.getAdvanceSetting(), 3);
    });
}

void MainWindow::calculateFirstWidget() {
    const QString key = ui_->sideBar->getFirstSideBarItemKey();
    ui_->sideBar->notifycurrentWidgetChanged(key);
    ui_->stackedwidget->setCurrenPageWidget(key + "Page");
}

QSize MainWindow::GetContentWidgetSize() {
    return QSize(ui_->centralwidget->width(), ui_->centralwidget->height() - ui_->titleBar->height());
}

void MainWindow::showApplication() {
    const int* advanced = shell::settings().getAdvanceSetting();
    // A missing settings array counts as "do not show". The close() below then ends in closeEvent,
    // which hides the window and keeps it alive.
    const bool shown = advanced && advanced[0] != 0;
    if (shown)
        show();
    else
        close();
    buildOtherPages(shown);
}

// The pages run their own start-up (the application watcher, the server
// monitor) also while the window stays in the tray: without a paint to wait
// for they and the tray icon are made at once. A window shown but never painted (no screen)
// gets them after kPaintWaitMs.
void MainWindow::buildOtherPages(bool afterPaint) {
    // showApplication runs again on each screen change, so the flag keeps the pages from being
    // asked for a second time.
    if (!formBuilt_ || otherPagesAsked_) return;
    otherPagesAsked_ = true;
    StackedPageWidget* stack = ui_->stackedwidget;
    if (!afterPaint) {
        tray();
        stack->buildPendingPagesInTurn();
        return;
    }
    // The tray is a turn of its own, as each page is.
    auto rest = [this, stack] {
        QTimer::singleShot(0, this, [this] { tray(); });
        stack->buildPendingPagesInTurn();
    };
    firstpaint::afterFirstPaint(this, stack, rest);
    // The timer is not cancelled by a paint, so rest can run twice. tray() then returns the
    // existing icon, and buildPendingPagesInTurn must accept a second call. With the stack as
    // context, the timer does nothing once the stack is gone.
    QTimer::singleShot(kPaintWaitMs, stack, rest);
}

void MainWindow::showApplicationEvent() { showNormal(); }

void MainWindow::onSystrayExit() {
    qInfo("exit button pressed on systray menu");
    // Must be set before close(), or closeEvent would hide the window and refuse. In Qt 6, quit()
    // also asks the windows to close, and a refusal there cancels the exit.
    exitRequested_ = true;
    close();
    QApplication::quit();
}

void MainWindow::showMessageBox() {
    QMessageBox box(QMessageBox::Warning, QString(), "Save Unsuccessful!");
    box.exec();
}

// The service link repeats its notice every 6 s while the service is
// silent: one box at a time, a notice while it is open is dropped.
void MainWindow::onServiceHeartBeatMissing() {
    // Disables the title bar, the sidebar and the pages together, as they are all descendants of
    // this widget. It comes before the check below, so it also happens for a dropped notice.
    if (formBuilt_) ui_->centralwidget->setEnabled(false);
    if (heartbeatBoxOpen_) return;
    // exec() runs its own event loop, so this slot can be entered again while the box is open. The
    // flag therefore has to be set before exec() and cleared after it.
    heartbeatBoxOpen_ = true;
    QMessageBox box(QMessageBox::Warning, "Tesk Korv Suite", "Service Not Running, Please Restart The System");
    box.exec();
    heartbeatBoxOpen_ = false;
    // Only hides the window unless an exit was requested; the process goes on.
    close();
}

void MainWindow::screenChanged(const QRect&) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        const QRect area = screens[i]->availableGeometry();
        qInfo("Screen Changed Event:- Screen Name :: [%s],Screen Index:: [%d],Height :: [%d],Width :: [%d]",
              qPrintable(screens[i]->name()), i, shrink(area.height()), shrink(area.width()));
    }
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary) return;
    const QRect area = primary->availableGeometry();
    qInfo("Screen Changed Event Primary Screen:- Screen Name :: [%s],Height :: [%d],Width :: [%d]",
          qPrintable(primary->name()), shrink(area.height()), shrink(area.width()));
    // The window may range from 70 % of the available area up to all of it: 1920 px of width gives
    // a minimum of 1344.
    setMinimumSize(shrink(area.width()), shrink(area.height()));
    setMaximumSize(area.width(), area.height());
    // Puts the window on the primary screen before it is shown. Centring waits until after
    // showApplication and uses the size the window has then: 1344 px wide on 1920 px starts 288 px
    // from the area's left edge.
    move(area.topLeft());
    showApplication();
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    dragging_ = true;
    dragOrigin_ = event->position().toPoint();
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // dragging_ is needed besides the button state, so that only a left press that reached this
    // window itself starts a move.
    if (!(event->buttons() & Qt::LeftButton) || !dragging_) return;
    // Keeps the pressed point under the cursor. Pressed at (40, 10) and now at (55, 12) inside the
    // window, the window moves by (15, 2). dragOrigin_ stays the same, because positions are
    // relative to the window, which has moved along.
    move(pos() + event->position().toPoint() - dragOrigin_);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = false;
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!formBuilt_) return;
    // The area below the title bar goes to the content widget and to the page stack, which no
    // layout would resize. The sidebar keeps the geometry from setupUi.
    const QSize content = GetContentWidgetSize();
    ui_->contentwidget->setFixedSize(content);
    ui_->contentwidget->adjustSize();
    ui_->stackedwidget->setFixedSize(content);
    ui_->stackedwidget->adjustSize();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (exitRequested_) {
        event->accept();
        return;
    }
    qInfo("close button pressed");
    hide();
    // Refusing the event keeps the window alive, so the tray can bring it back through
    // showApplicationEvent.
    event->ignore();
}
