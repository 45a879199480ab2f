/*
 * Holds the page frames in a QStackedWidget and fills each one when buildPage takes it off
 * pending_. Content comes from a PageFactory and is reached by signal, slot and method names, so a
 * missing method shows up at run time, not when compiling. A failover switch goes through
 * commitFailover, which updates the store, sends the value and starts a timer. An answer, the
 * timer's end or the page being shown then leads to readFailoverFile, which brings store, switch
 * and view in line with the settings file. Notices for a page build it first, because its builder
 * makes the connections they travel on.
 */
#include "StackedPageWidget.h"

#include <algorithm>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "ClickableLabel.h"
#include "DiagnosticTopLeftWidget.h"
#include "PageWidget.h"
#include "ShellSettings.h"
#include "TeskToolTip.h"
#include "servicemanager.h"

namespace {
// Made on first use and shared by the stacks that are given neither a factory nor a link.
const PageFactory& programFactory() {
    static const PageFactory factory;
    return factory;
}

// The object name is the key for page(), setCurrenPageWidget() and the table in buildPage(), so it
// has to match there. addWidget makes the stack the frame's parent and thereby its owner.
PageWidget* newPage(QStackedWidget* stack, const char* name) {
    auto* page = new PageWidget();
    page->setObjectName(name);
    stack->addWidget(page);
    return page;
}

// The row is installed as the owner's layout at once. Qt refuses a second layout on the same
// widget, so this is for an owner that has none yet.
QHBoxLayout* tightRow(QWidget* owner) {
    auto* row = new QHBoxLayout(owner);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    return row;
}

// A call by name on a page widget: the widget may be any class that has it.
int invokeInt(QObject* target, const char* method) {
    // Stays 0 when there is no target or the call fails, so a caller testing for 1 takes that as
    // not set.
    int value = 0;
    if (target) QMetaObject::invokeMethod(target, method, Qt::DirectConnection, Q_RETURN_ARG(int, value));
    return value;
}
void invoke(QObject* target, const char* method) {
    if (target) QMetaObject::invokeMethod(target, method, Qt::DirectConnection);
}
}  // namespace

// The order of the newPage calls fixes the stack indexes, hwinfoPage being 0, and through them the
// order in which pending pages are built.
void Ui_StackedPageWidget::setupUi(QWidget* w) {
    if (w->objectName().isEmpty()) w->setObjectName("StackedPageWidget");
    w->resize(400, 300);
    verticalLayout = new QVBoxLayout(w);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    stackedWidget = new QStackedWidget(w);
    stackedWidget->setObjectName("stackedWidget");
    hwinfoPage = newPage(stackedWidget, "hwinfoPage");
    diagnosticPage = newPage(stackedWidget, "diagnosticPage");
    fancontrolPage = newPage(stackedWidget, "fancontrolPage");
    gpiocontrolPage = newPage(stackedWidget, "gpiocontrolPage");
    usbswitchPage = newPage(stackedWidget, "usbswitchPage");
    i2ccontrolPage = newPage(stackedWidget, "i2ccontrolPage");
    buzzerPage = newPage(stackedWidget, "buzzerPage");
    appmonitorPage = newPage(stackedWidget, "appmonitorPage");
    watchdogPage = newPage(stackedWidget, "watchdogPage");
    failoverPage = newPage(stackedWidget, "failoverPage");
    pwschdulePage = newPage(stackedWidget, "pwschdulePage");
    verticalLayout->addWidget(stackedWidget);
    stackedWidget->setCurrentIndex(0);
}

// A given factory wins even when a link is given too; a link alone gets a factory of its own, and
// with neither the shared one serves. The given factory is not owned and must live as long as
// pages may still be built. ownFactory_ has to stay declared before factory_, whose initializer
// assigns to it.
StackedPageWidget::StackedPageWidget(QWidget* parent, const PageFactory* factory, servicemanager* link, Build when)
    : QWidget(parent),
      ui_(new Ui_StackedPageWidget),
      diagnosticBack_(new Ui_DiagnosticTopLeftWidget),
      factory_(factory  ? factory
               : link ? (ownFactory_ = std::make_unique<PageFactory>(link)).get()
                      : &programFactory()),
      link_(link) {
    ui_->setupUi(this);
    // By index: the stack lowers each page it adds behind the current one,
    // so its list of children runs the other way.
    for (int i = 0; i < ui_->stackedWidget->count(); ++i)
        if (auto* frame = qobject_cast<PageWidget*>(ui_->stackedWidget->widget(i))) pending_.append(frame);
    if (when == Build::Now) buildPendingPages();
}

// Taking the frame off pending_ before its builder runs makes a repeated or nested request return
// at once, so head lines, layouts and connections are not set up twice.
void StackedPageWidget::buildPage(PageWidget* frame) {
    if (!pending_.removeOne(frame)) return;
    struct Builder {
        const char* name;
        void (StackedPageWidget::*build)();
    };
    // The names must equal those given in setupUi. A frame without an entry here would leave
    // pending_ and stay empty.
    static const Builder builders[] = {
        {"hwinfoPage", &StackedPageWidget::GenereateHwInfoPage},
        {"diagnosticPage", &StackedPageWidget::GenereateDiagnosticPage},
        {"fancontrolPage", &StackedPageWidget::GenereateFanControlPage},
        {"gpiocontrolPage", &StackedPageWidget::GenereateGpioControlPage},
        {"usbswitchPage", &StackedPageWidget::GenereateUsbSwitchPage},
        {"i2ccontrolPage", &StackedPageWidget::GenereateI2cControlPage},
        {"buzzerPage", &StackedPageWidget::GenereateBuzzerPage},
        {"appmonitorPage", &StackedPageWidget::GenereateAppMonitorPage},
        {"watchdogPage", &StackedPageWidget::GenereateWatchdogPage},
        {"failoverPage", &StackedPageWidget::GenereateFailoverPage},
        {"pwschdulePage", &StackedPageWidget::GenereatePwrSchedulePage},
    };
    for (const Builder& b : builders) {
        if (frame->objectName() == QLatin1String(b.name)) {
            (this->*b.build)();
            break;
        }
    }
    // Built after the first switch, the GPIO page reads only while it is
    // shown, as if it had been switched away from.
    if (frame == ui_->gpiocontrolPage && switched_ && gpioContent_) {
        // When setCurrenPageWidget itself causes the build, the old page is still current, so this
        // sends false; that method then sends true once buildPage has returned.
        QMetaObject::invokeMethod(gpioContent_, "SetGpioReaderEnable", Qt::DirectConnection,
                                  Q_ARG(bool, ui_->stackedWidget->currentWidget() == frame));
    }
}

// Ends because buildPage removes the frame it is given before doing anything else. Pages marked
// with buildOnlyWhenAsked are built here as well.
void StackedPageWidget::buildPendingPages() {
    while (!pending_.isEmpty()) buildPage(pending_.first());
}

// The flag is not cleared afterwards, so there is one chain of timers at most in the life of the
// stack.
void StackedPageWidget::buildPendingPagesInTurn() {
    if (buildingInTurn_) return;
    buildingInTurn_ = true;
    buildNextInTurn();
}

// Takes the frame's object name, such as "buzzerPage". The list is looked at again on each turn,
// so a page can still be marked while the chain is running, as long as it has not been built.
void StackedPageWidget::buildOnlyWhenAsked(const QString& pageName) {
    if (!onlyWhenAsked_.contains(pageName)) onlyWhenAsked_.append(pageName);
}

// Null means that nothing is pending or that the pages left are all marked as built on request.
PageWidget* StackedPageWidget::nextToBuildInTurn() const {
    for (PageWidget* frame : pending_)
        if (!onlyWhenAsked_.contains(frame->objectName())) return frame;
    return nullptr;
}

// Uses the same test as nextToBuildInTurn, so 0 here means the chain has nothing left to do. With
// 11 pages pending and 2 of them marked it gives 9.
int StackedPageWidget::pagesToBuildInTurn() const {
    return static_cast<int>(std::count_if(pending_.begin(), pending_.end(), [this](const PageWidget* frame) {
        return !onlyWhenAsked_.contains(frame->objectName());
    }));
}

// Each turn builds one page and then queues the next, which lets paint and input events run in
// between. The chain stops when no unmarked page is pending.
void StackedPageWidget::buildNextInTurn() {
    if (!nextToBuildInTurn()) return;
    // The next page is looked up again when the timer fires, since a switch or a notice may have
    // built it in the meantime. With `this` as context, the call is dropped if the stack is gone
    // by then.
    QTimer::singleShot(0, this, [this] {
        if (PageWidget* frame = nextToBuildInTurn()) buildPage(frame);
        buildNextInTurn();
    });
}

// Deleting ui_ frees just the struct of pointers; the frames are child widgets and go when the
// QWidget base is destroyed.
StackedPageWidget::~StackedPageWidget() {
    delete diagnosticBack_;
    delete ui_;
}

QStackedWidget* StackedPageWidget::stackedWidget() const { return ui_->stackedWidget; }

PageWidget* StackedPageWidget::page(const QString& name) const {
    return ui_->stackedWidget->findChild<PageWidget*>(name, Qt::FindDirectChildrenOnly);
}

// A frame that has not been built has no layout on its content area, and one whose factory
// returned null has an empty layout; both give null.
QWidget* StackedPageWidget::content(const QString& pageName) const {
    PageWidget* p = page(pageName);
    if (!p || !p->GetCustomWidget()->layout() || p->GetCustomWidget()->layout()->count() == 0) return nullptr;
    return p->GetCustomWidget()->layout()->itemAt(0)->widget();
}

// The content is made without a parent and gets one when the layout is installed on the content
// area. If the factory knows no such class, the page still gets its head line and an empty layout,
// and the caller gets null.
QWidget* StackedPageWidget::fillPage(PageWidget* page, const QString& headLine, const QString& className,
                                     bool tight) {
    page->GetHeadWidget()->GetTopLeftWidget()->setHeadLine(headLine);
    auto* layout = new QVBoxLayout();
    if (tight) {
        layout->setSpacing(0);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    QWidget* widget = factory_->create(className, nullptr);
    if (widget) layout->addWidget(widget);
    page->GetCustomWidget()->setLayout(layout);
    return widget;
}

void StackedPageWidget::GenereateHwInfoPage() {
    fillPage(ui_->hwinfoPage, "Hardware Information", "HwInfoCustomWidget", false);
}

void StackedPageWidget::GenereateDiagnosticPage() {
    PageWidget* page = ui_->diagnosticPage;
    page->GetHeadWidget()->GetTopLeftWidget()->setHeadLine("Diagnostic");
    // The way back goes into the upper head-control row, while the head line sits in the row
    // below.
    diagnosticBack_->setupUi(page->GetHeadCtrlWidget()->GetTopLeftWidget());
    QPixmap back(":/resources/images/previous-page.png");
    // The icon keeps its proportions inside 24 by 24, so a 48 by 24 picture would become 24 by 12.
    diagnosticBack_->backIcon->setPixmap(back.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    diagnosticBack_->backIcon->setAlignment(Qt::AlignCenter);
    connect(diagnosticBack_->backTextLabel, &ClickableLabel::clicked, this,
            &StackedPageWidget::onDiagnosticBackLabelClicked);
    connect(diagnosticBack_->backIcon, &ClickableLabel::clicked, this,
            &StackedPageWidget::onDiagnosticBackLabelClicked);
    diagnosticContent_ = factory_->create("DiagnosticCustomWidget", this);
    auto* layout = new QVBoxLayout();
    if (diagnosticContent_) layout->addWidget(diagnosticContent_);
    page->GetCustomWidget()->setLayout(layout);
    if (diagnosticContent_) {
        QMetaObject::invokeMethod(diagnosticContent_, "notifyGetDisplayHDMIProperties", Qt::DirectConnection);
        // Connected by name because the factory returns a plain QWidget. onDiagnosticBtnPressed
        // builds the page before it emits, so the first refresh arrives too.
        connect(this, SIGNAL(notifyDiagnosticPageRefresh()), diagnosticContent_, SLOT(onPageRefresh()));
    }
}

void StackedPageWidget::GenereateFanControlPage() {
    fillPage(ui_->fancontrolPage, "Fan Control", "FanControlCustomWidget", true);
}

void StackedPageWidget::GenereateGpioControlPage() {
    gpioContent_ = fillPage(ui_->gpiocontrolPage, "GPIO / DIO Control", "GpioControlCustomWidget", false);
    TopRightWidget* right = ui_->gpiocontrolPage->GetHeadWidget()->GetTopRightWidget();
    QHBoxLayout* row = tightRow(right);
    QWidget* label = factory_->create("GpioTopRightWidget", nullptr);
    if (label) row->addWidget(label);
    if (gpioContent_ && label) {
        connect(gpioContent_, SIGNAL(notifyUpdateTopRightLabel(int, int)), label,
                SLOT(UpdateCurrentStateLabel(int, int)));
    }
    // Called after the connection above, so that any notifyUpdateTopRightLabel emitted during this
    // call already reaches the label.
    invoke(gpioContent_, "UpdateTopTightInOutState");
}

void StackedPageWidget::GenereateUsbSwitchPage() {
    fillPage(ui_->usbswitchPage, "USB Power Switch", "UsbSwitchCustomWidget", true);
}

void StackedPageWidget::GenereateI2cControlPage() {
    fillPage(ui_->i2ccontrolPage, QString::fromUtf8("I²C Setting"), "I2CControlCustomWidget", true);
}

void StackedPageWidget::GenereateBuzzerPage() {
    fillPage(ui_->buzzerPage, "Buzzer Testing", "BuzzerCustomWidget", true);
}

void StackedPageWidget::GenereateAppMonitorPage() {
    QWidget* w = fillPage(ui_->appmonitorPage, "System Monitor Settings", "AppMonitorCustomWidget", false);
    // onSysTrayViewLogPressed relies on this connection and therefore builds the page before it
    // emits.
    if (w) connect(this, SIGNAL(notifyViewLog()), w, SLOT(onViewLogClicked()));
}

void StackedPageWidget::GenereateWatchdogPage() {
    QWidget* w = fillPage(ui_->watchdogPage, "Watchdog Setting", "WatchdogCustomWidget", false);
    if (w) connect(this, SIGNAL(notifyWdtEanbleChange(int, int)), w, SLOT(wdtSettingRsponsed(int, int)));
}

void StackedPageWidget::GenereatePwrSchedulePage() {
    fillPage(ui_->pwschdulePage, "Power Scheduling", "PwrSchCustomWidget", false);
}

void StackedPageWidget::indicatorDialogCustomUiInit(TeskToolTip* tip) {
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    row->setAlignment(Qt::AlignLeft);
    auto* text = new QLabel(
        "If the KYBs and corresponding displays are not successfully connected, Player Failover feature is "
        "disabled.");
    // The sentence is much longer than the fixed width the tip gets in GenereateFailoverPage, so
    // it has to break over several lines.
    text->setWordWrap(true);
    text->setStyleSheet("background-color: transparent;");
    row->addWidget(text);
    tip->setUserDefineList(row);
}

// Each legend entry becomes a row of its own, handed to the tip in the order of the table.
void StackedPageWidget::ledIndicatorDialogCustomUiInit(TeskToolTip* tip) {
    struct Legend {
        const char* colour;
        const char* text;
        Qt::Alignment alignment;
    };
    const Legend rows[] = {
        {"#6FC371", "Normal Operation", Qt::AlignVCenter},
        {"#FAE57D", "Lost Heartbeat from Partner KYB", Qt::AlignVCenter},
        {"#E75B4B", "Failed to Transmit Heartbeat", Qt::AlignLeft | Qt::AlignVCenter},
        {"#666666", "Not Connected", Qt::AlignLeft | Qt::AlignVCenter},
    };
    for (const Legend& legend : rows) {
        auto* row = new QHBoxLayout();
        row->setSpacing(4);
        auto* dot = new QWidget();
        dot->setFixedSize(10, 10);
        // A radius of 5 on a 10 by 10 widget turns the square into a round dot.
        dot->setStyleSheet(QString("border-radius:5px; background-color: %1;").arg(legend.colour));
        auto* label = new QLabel(legend.text);
        label->setStyleSheet("background-color: transparent;");
        row->addWidget(dot);
        row->addWidget(label);
        row->setAlignment(legend.alignment);
        tip->setUserDefineList(row);
    }
}

servicemanager* StackedPageWidget::link() const { return link_ ? link_ : servicemanager::getInst(); }

// The signals of the head are blocked during the direct call. Otherwise a notifySwitchChanged from
// it would run onFailoverSwitchChanged and commit a value that is merely being shown.
void StackedPageWidget::showFailoverSwitch(bool on) {
    if (!failoverHead_) return;
    const QSignalBlocker quiet(failoverHead_);
    QMetaObject::invokeMethod(failoverHead_, "setSwitchChecked", Qt::DirectConnection, Q_ARG(bool, on));
}

// True means the value was sent, not that it was saved; that is settled later in readFailoverFile.
// The timer is null when the page lacks its head or its content, and then the change is refused
// just as when the service is silent.
bool StackedPageWidget::commitFailover(int value) {
    auto& store = shell::settings();
    const int stored = store.getPlayerFailOverValue();
    // The service alone writes the settings file. Not heard from, it gets
    // nothing: the switch and the file stay at what it holds, and the page
    // says the change was not saved.
    if (!failoverAnswerWait_ || !link()->serviceHeard()) {
        qWarning("Player failover setting %d not sent: the service is not running; the stored value %d stays", value,
                 stored);
        showFailoverSwitch(stored == 1);
        invoke(failoverContent_, "showNotSent");
        return false;
    }
    // Shown until the file holds it, or the wait is over.
    store.setPlayerFailOverValue(value);
    // Set before the send, so an answer that arrives early is compared with this value and not
    // with an older one.
    failoverSent_ = value;
    link()->setPlayerFailoverSetting(value != 0);
    // Starting a running timer begins the full wait again, so a second switch within the wait
    // replaces the first one's value and its time.
    failoverAnswerWait_->start();
    return true;
}

void StackedPageWidget::onFailoverSaved(int, bool) {
    // Any local user can send answers: none is logged, only what the page
    // then shows.
    readFailoverFile(playerfailover::FailoverRead::Answered);
}

void StackedPageWidget::onFailoverAnswerTimeOver() { readFailoverFile(playerfailover::FailoverRead::WaitOver); }

// Where an answer, the end of the wait and the showing of the page meet; `read` tells the rules
// which one it was. The value is taken from the file in each case.
void StackedPageWidget::readFailoverFile(playerfailover::FailoverRead read) {
    // Past this check the timer exists as well, because the builder creates it after finding both
    // widgets present.
    if (!failoverHead_ || !failoverContent_) return;
    // Copied because failoverSent_ may be reset to -1 below, while the warning still needs the
    // value that was sent.
    const int sent = failoverSent_;
    const int file = shell::settings().readPlayerFailOverValue();
    const playerfailover::FailoverShown shown = playerfailover::failoverShownAfter(read, sent, file);
    if (shown.settled) {
        failoverSent_ = -1;
        failoverAnswerWait_->stop();
    }
    // notSaved and show are separate answers. With both set, the file's value and the notice are
    // shown; with notSaved alone, just the notice, and the switch and view stay as they are.
    if (shown.notSaved)
        qWarning("Player failover setting %d not in the settings file %d ms after it was sent: it holds %d", sent,
                 playerfailover::kFailoverAnswerMs, file);
    if (shown.show)
        showFailoverFile(file, shown.notSaved ? "showNotSaved" : nullptr);
    else if (shown.notSaved)
        invoke(failoverContent_, "showNotSaved");
}

void StackedPageWidget::showFailoverFile(int value, const char* notice) {
    auto& store = shell::settings();
    // Read before the store is overwritten, since the choice of view depends on the change. From 0
    // to 1 the view is chosen anew, from 1 to 1 it is left alone, and any value other than 1 leads
    // to view 0.
    const int before = store.getPlayerFailOverValue();
    store.setPlayerFailOverValue(value);
    if (value != before) qInfo("Player failover shown %d: the settings file holds it", value);
    showFailoverSwitch(value == 1);
    if (notice) invoke(failoverContent_, notice);
    // Off: the set-up view. On where it showed off (a late write, the
    // wizard's): the display view where the device is paired, else the view
    // a switch-on shows.
    if (value != 1) {
        QMetaObject::invokeMethod(failoverContent_, "onSwitchPage", Qt::DirectConnection, Q_ARG(int, 0));
    } else if (before != 1) {
        // Stays false if the call fails, which leads to the same view as a device that is not
        // paired.
        bool paired = false;
        QMetaObject::invokeMethod(failoverContent_, "SetToFailOverPageIfNeed", Qt::DirectConnection,
                                  Q_RETURN_ARG(bool, paired));
        if (!paired) QMetaObject::invokeMethod(failoverContent_, "onSwitchPage", Qt::DirectConnection, Q_ARG(int, 1));
    }
}

// Just listens: the base class result is returned, so the show event still reaches the page. The
// filter is installed at the end of GenereateFailoverPage, and not at all when a widget is
// missing.
bool StackedPageWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_->failoverPage && event->type() == QEvent::Show)
        readFailoverFile(playerfailover::FailoverRead::PageShown);
    return QWidget::eventFilter(watched, event);
}

// Order matters here: both widgets and the two tips first, then the start state, then the
// connections. If either widget is missing, the builder stops after the tips, and no timer, filter
// or connection is made.
void StackedPageWidget::GenereateFailoverPage() {
    PageWidget* page = ui_->failoverPage;
    page->GetHeadWidget()->GetTopLeftWidget()->setHeadLine("Player Failover");
    QHBoxLayout* headRow = tightRow(page->GetHeadWidget()->GetTopRightWidget());
    failoverHead_ = factory_->create("FailoverTopRightWidget", nullptr);
    if (failoverHead_) headRow->addWidget(failoverHead_);
    auto* layout = new QVBoxLayout();
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    failoverContent_ = factory_->create("FailoverCustomWidget", nullptr);
    if (failoverContent_) layout->addWidget(failoverContent_);
    page->GetCustomWidget()->setLayout(layout);

    indicatorTip_ = new TeskToolTip(TeskToolTip::ArrowUp, page);
    indicatorTip_->setTitle("Indicator");
    // Empty flags make the tip an ordinary child of the page instead of a window, so its later
    // move() calls use page coordinates.
    indicatorTip_->setWindowFlags(Qt::WindowFlags());
    indicatorTip_->setFixedSize(336, 120);
    indicatorDialogCustomUiInit(indicatorTip_);
    // Without an explicit hide, a child widget would appear together with the page when that is
    // first shown.
    indicatorTip_->hide();
    ledTip_ = new TeskToolTip(TeskToolTip::ArrowDown, page);
    ledTip_->setTitle("KYB LED Status Indicator");
    ledTip_->setWindowFlags(Qt::WindowFlags());
    ledTip_->setFixedSize(240, 137);
    ledIndicatorDialogCustomUiInit(ledTip_);
    ledTip_->hide();
    if (!failoverHead_ || !failoverContent_) return;

    QObject* head = failoverHead_;
    QObject* diagram = failoverContent_;
    auto setChecked = [head](bool on) {
        QMetaObject::invokeMethod(head, "setSwitchChecked", Qt::DirectConnection, Q_ARG(bool, on));
    };
    // Start state: stored on the switch before the wiring, so nothing is
    // committed for it.
    if (invokeInt(diagram, "getPlayerFailOverValue") == 1) setChecked(true);
    // A state of 1 starts the page with the switch disabled; afterwards notifybtnSwitchDisable
    // from the content can change that.
    if (invokeInt(diagram, "getConfigToolState") == 1)
        QMetaObject::invokeMethod(head, "setSwitchDisabled", Qt::DirectConnection, Q_ARG(bool, true));

    connect(diagram, SIGNAL(notifyBtnSwitchSetChecked(bool)), head, SLOT(setSwitchChecked(bool)));
    // The page stack is the receiving context: the connections end with it.
    connect(head, SIGNAL(notifySwitchChanged(int)), this, SLOT(onFailoverSwitchChanged(int)));
    // The two signals differ: notifySwitchChanged is committed directly, while this one goes
    // through onFailoverSwitchPressed, which opens a dialog before switching off.
    connect(head, SIGNAL(notifySwitchChangedFromBtn(int)), this, SLOT(onFailoverSwitchPressed(int)));
    connect(diagram, SIGNAL(notifyPFODisableRejected()), this, SLOT(onFailoverDisableRejected()));
    connect(diagram, SIGNAL(notifyPFODisableAccepted()), this, SLOT(onFailoverDisableAccepted()));
    connect(diagram, SIGNAL(notifybtnSwitchDisable(bool)), head, SLOT(setSwitchDisabled(bool)));
    connect(head, SIGNAL(notifyIndicatorDialog(QPoint)), this, SLOT(onFailoverIndicator(QPoint)));
    connect(diagram, SIGNAL(notifyLedToolTip()), this, SLOT(onFailoverLedTip()));
    connect(head, SIGNAL(notifyDiagnosticPressed()), this, SLOT(onDiagnosticBtnPressed()));
    failoverAnswerWait_ = new QTimer(this);
    failoverAnswerWait_->setSingleShot(true);
    failoverAnswerWait_->setInterval(playerfailover::kFailoverAnswerMs);
    page->installEventFilter(this);
    connect(failoverAnswerWait_, &QTimer::timeout, this, &StackedPageWidget::onFailoverAnswerTimeOver);
    connect(link(), &servicemanager::notifyPlayerFailoverSettingSaved, this, &StackedPageWidget::onFailoverSaved);
}

// Looks among the frames first and then deeper; an unknown name changes nothing. The frame is
// built before it becomes current, so no empty page is shown.
void StackedPageWidget::setCurrenPageWidget(QString name) {
    if (name.isEmpty()) return;  // an empty name would match any widget
    QWidget* target = ui_->stackedWidget->findChild<QWidget*>(name, Qt::FindDirectChildrenOnly);
    if (!target) target = ui_->stackedWidget->findChild<QWidget*>(name);
    if (!target) return;
    if (auto* frame = qobject_cast<PageWidget*>(target)) buildPage(frame);
    switched_ = true;
    // The GPIO content is told on each switch, true for its own page and false for any other name,
    // so it reads only while it is on the screen.
    if (gpioContent_) {
        QMetaObject::invokeMethod(gpioContent_, "SetGpioReaderEnable", Qt::DirectConnection,
                                  Q_ARG(bool, name == QLatin1String("gpiocontrolPage")));
    }
    ui_->stackedWidget->setCurrentWidget(target);
}

// Built first so that the refresh has a receiver, and refreshed before the switch so that the
// request is out when the page appears.
void StackedPageWidget::onDiagnosticBtnPressed() {
    buildPage(ui_->diagnosticPage);
    emit notifyDiagnosticPageRefresh();
    setCurrenPageWidget("diagnosticPage");
}

// Showing the failover page again sends it a show event, and through eventFilter the settings file
// is read afresh.
void StackedPageWidget::onDiagnosticBackLabelClicked() { setCurrenPageWidget("failoverPage"); }

void StackedPageWidget::onSysTrayViewLogPressed() {
    buildPage(ui_->appmonitorPage);
    emit notifyViewLog();
}

// Builds the watchdog page so that the notice is received, but leaves the current page where it
// is.
void StackedPageWidget::onWdtEanbleChange(int enabled, int timeout) {
    buildPage(ui_->watchdogPage);
    emit notifyWdtEanbleChange(enabled, timeout);
}

// Any state other than 0 counts as on, so a 2 is committed as 1. The result can be ignored, since
// a refused commit puts the switch back itself.
void StackedPageWidget::onFailoverSwitchChanged(int state) { commitFailover(state != 0 ? 1 : 0); }

// Switching off commits nothing yet: the dialog's outcome comes back as onFailoverDisableAccepted
// or onFailoverDisableRejected. Switching on changes the view first and commits afterwards, going
// back to view 0 if the send was refused and the store does not hold 1.
void StackedPageWidget::onFailoverSwitchPressed(int state) {
    if (state == 0) {
        invoke(failoverContent_, "showPFODialog");
        return;
    }
    QMetaObject::invokeMethod(failoverContent_, "showSelfKYB", Qt::DirectConnection, Q_ARG(int, 0));
    QMetaObject::invokeMethod(failoverContent_, "onSwitchPage", Qt::DirectConnection, Q_ARG(int, 1));
    // Not sent: failover stays off, so the page goes back to its set-up view.
    if (!commitFailover(1) && shell::settings().getPlayerFailOverValue() != 1)
        QMetaObject::invokeMethod(failoverContent_, "onSwitchPage", Qt::DirectConnection, Q_ARG(int, 0));
}

// Nothing was committed when the dialog opened, so the store needs no undoing; the switch and the
// view are put back.
void StackedPageWidget::onFailoverDisableRejected() {
    QMetaObject::invokeMethod(failoverHead_, "setSwitchChecked", Qt::DirectConnection, Q_ARG(bool, true));
    bool shown = false;
    QMetaObject::invokeMethod(failoverContent_, "SetToFailOverPageIfNeed", Qt::DirectConnection,
                              Q_RETURN_ARG(bool, shown));
}

// The switch is set before the commit, so that a refused commit can turn it on again from the
// stored value.
void StackedPageWidget::onFailoverDisableAccepted() {
    QMetaObject::invokeMethod(failoverHead_, "setSwitchChecked", Qt::DirectConnection, Q_ARG(bool, false));
    commitFailover(0);
}

// Centres the tip under the given point: with the point at x 500 in the page and a width of 336,
// its left edge is at 332. A tip already showing is not moved.
void StackedPageWidget::onFailoverIndicator(const QPoint& global) {
    if (indicatorTip_->isVisible()) return;
    const QPoint p = ui_->failoverPage->mapFromGlobal(global);
    indicatorTip_->move(p.x() - indicatorTip_->width() / 2, p.y());
    indicatorTip_->show();
}

void StackedPageWidget::onFailoverLedTip() {
    if (ledTip_->isVisible()) return;
    PageWidget* page = ui_->failoverPage;
    // Keeps 20 px to the right edge and 47 px to the bottom. On a page of 1000 by 700 the 240 by
    // 137 tip lands at 740, 516.
    ledTip_->move(page->width() - ledTip_->width() - 20, page->height() - ledTip_->height() - 47);
    ledTip_->show();
}
