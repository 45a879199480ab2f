/*
 * Switches between the setup, configuration and diagram views and keeps them in step with the
 * service link and the stored settings. State notices end in onSwitchPage(), which prepares a view
 * before it is shown. The pair table paired_ is the shared state: a new table rebuilds cards and
 * links, while address, heartbeat and network news change its entries and refresh what is drawn.
 * ownKey_ has to be set before a rebuild, because it decides which pair comes first. Each refresh
 * also emits a summary, which reaches the tray's holder only while that connection is up.
 */
#include "FailoverCustomWidget.h"

#include <QFont>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "AppPlayerfailovercontroller.h"
#include "ClickableLabel.h"
#include "DeviceKey.h"
#include "DiagramCards.h"
#include "FailoverPariedLine.h"
#include "FailoverSettings.h"
#include "TeskScrollBar.h"
#include "TeskToast.h"
#include "common/kyb_ip_address.h"
#include "servicemanager.h"

using playerfailover::LinkPen;

namespace {
// State 6 opens the diagram on a state notice and lets the saved table be read at start. State 7
// counts beside it only in SetToFailOverPageIfNeed().
constexpr int kFullyConfigured = 6;
constexpr int kPersistentModeEnable = 7;

const char* const kSetupDetail =
    "<p style=\"line-height: 1.2; margin-bottom: 0px; margin-top: 0px;\">"
    "• Ensure TESK Korv Suite Configuration Tool is installed on Host PC<br>"
    "• Wired or wireless connection to same network<br>"
    "• Player Failover will be enabled automatically after successful<br>"
    "&nbsp;&nbsp;configuration<br>"
    "• Ensure Player Failover is enabled</p>";

// Anchored at the top left, so scene coordinates equal pixels of the view; Qt's default centring
// could shift the links away from the cards. Antialiasing stays off to keep the lines, one pixel
// wide, sharp.
QGraphicsView* transparentView(QGraphicsScene* scene, QWidget* parent) {
    auto* view = new QGraphicsView(scene, parent);
    view->setStyleSheet("background: transparent; border: 0px;");
    view->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    view->setRenderHint(QPainter::Antialiasing, false);
    return view;
}
}  // namespace

FailoverCustomWidget::FailoverCustomWidget(QWidget* parent)
    : FailoverCustomWidget(
          playerfailover::FailoverSettings::store(), servicemanager::getInst(),
          [] { return playerfailover::KYBIPAddress().getIP(); }, parent) {}

FailoverCustomWidget::FailoverCustomWidget(playerfailover::FailoverSettings* settings, servicemanager* link,
                                           std::function<uint32_t()> ownAddress, QWidget* parent)
    : QWidget(parent),
      ui_(new Ui_FailoverCustomWidget),
      settings_(settings),
      link_(link),
      ownAddress_(std::move(ownAddress)) {
    ui_->setupUi(this);
    ui_->verticalLayout->activate();  // the drawing areas take the views' sizes
    InitSetupPageWidget();
    InitConfigPage();
    InitDisplayPage();
    ui_->playfailoverVLine->setStyleSheet("color: #666666;");
    ui_->FailoverPage->setStyleSheet("border: none;");
    // The pens have to be ready before the onSwitchPage() that closes this constructor, as it
    // already draws with them.
    standbyPen_ = QPen(grey_, 1, Qt::DashLine);
    inactivePen_ = QPen(red_, 1, Qt::DashLine);
    failoverPen_ = QPen(yellow_, 1, Qt::SolidLine);
    primaryPen_ = QPen(blue_, 1, Qt::SolidLine);

    confirm_ = new PFODisableDialog(this);
    confirm_->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    confirm_->setWindowModality(Qt::WindowModal);
    confirm_->hide();
    overlay_ = new ConfigDisplayDialog(this);
    overlay_->setWindowFlags(Qt::WindowFlags());  // an embedded panel, not a window
    overlay_->setWindowModality(Qt::WindowModal);
    overlay_->hide();

    // Comes after the dialogs are made, since it connects their signals too, and before init()
    // asks for the lists, so that an answer arriving at once finds its handler.
    makePlayerFailoverConnection();
    auto* cache = playerfailover::AppPlayerfailovercontroller::getInst();
    cache->connectServiceLink(link_);
    cache->init();

    QList<PairedInfoStruct> saved;
    const int value = settings_->playerFailOverValue();
    const int configStatus = settings_->configToolState();
    const int state = settings_->currentState();
    // The saved table is read only if failover is on, the configuration tool is not in state 1 and
    // the device is fully configured. Otherwise the list stays empty and planStart() is told so.
    if (value == 1 && configStatus != 1 && state == kFullyConfigured) saved = settings_->savedPairedList();
    const auto plan = playerfailover::planStart(value, configStatus, state, saved.isEmpty());
    // The order matters: the table is in place before any view is drawn, the state step may clear
    // it or change the view, and the planned view is opened last, so it is the one that stays. A
    // negative configState means there is no step to run.
    if (plan.takeSaved) paired_ = saved;
    if (plan.configState >= 0) onUpdateConfigToolState(plan.configState);
    onSwitchPage(plan.view);
}

FailoverCustomWidget::~FailoverCustomWidget() {
    // Takes cards and links out while their parent widget and scene still exist; the other
    // children are left to QWidget. The Ui structure is no child and is deleted by hand.
    clearContent();
    delete ui_;
}

void FailoverCustomWidget::InitSetupPageWidget() {
    ui_->networksetupLabel->setStyleSheet("font-size: 16px;");
    ui_->networkenviormentWidget->setStyleSheet("background-color: #262626;");
    ui_->setupdetailTitleLabel->setStyleSheet("font-size: 16px;");
    QFont title("Segoe UI", 16);
    title.setWeight(QFont::DemiBold);
    ui_->setupdetailTitleLabel->setFont(title);
    ui_->setupdetailLabel->setFont(QFont("Segoe UI", 10));
    ui_->setupdetailLabel->setTextFormat(Qt::RichText);
    ui_->setupdetailLabel->setText(kSetupDetail);
}

void FailoverCustomWidget::InitConfigPage() {
    QWidget* page = ui_->ConfigPage;
    configScene_ = new QGraphicsScene(page);
    configView_ = transparentView(configScene_, page);
    configView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // page->size() is right here only because the constructor activated the layout first.
    configView_->setFixedSize(page->size());
    // A fixed scene rectangle keeps the origin in place; otherwise it would follow the items
    // added.
    configScene_->setSceneRect(0, 0, page->width(), page->height());
    configScene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    configDevice_ = new KybInfoWidget(true, page);
    configDisplay_ = new DisplayInfoWidget(page);
}

void FailoverCustomWidget::InitDisplayPage() {
    vScroll_ = new TeskScrollBar(Qt::Vertical, ui_->FailoverPage);
    hScroll_ = new TeskScrollBar(Qt::Horizontal, ui_->FailoverPage);
    ui_->scrollArea->setVerticalScrollBar(vScroll_);
    ui_->scrollArea->setHorizontalScrollBar(hScroll_);
    QWidget* contents = ui_->scrollAreaWidgetContents;
    // The scene and its view have room for the largest chain; the scroll
    // area asks only for what the diagram covers (set with the cards), so
    // its bars show only when the diagram does not fit.
    const QSize room(1254, 530);
    displayScene_ = new QGraphicsScene(contents);
    displayView_ = transparentView(displayScene_, contents);
    displayView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view itself does not scroll: the scroll area moves its whole contents, so cards and
    // links stay together.
    displayView_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    displayScene_->setSceneRect(QRectF(QPointF(0, 0), room));
    displayScene_->setItemIndexMethod(QGraphicsScene::NoIndex);
    // It is moved to the chain's origin later.
    displayView_->resize(room);
}

void FailoverCustomWidget::makePlayerFailoverConnection() {
    connect(link_, &servicemanager::notifyIncorrectConnectionPopup, this, &FailoverCustomWidget::onIncorrectConnection);
    connect(link_, &servicemanager::notifyshowMessageForHDMIPortPopup, this,
            &FailoverCustomWidget::onShowHDMIPortMessage);
    connect(link_, &servicemanager::notifyUpdateKYBState, this, &FailoverCustomWidget::onUpdateKYBState);
    connect(link_, &servicemanager::notifyUpdateConfigToolState, this, &FailoverCustomWidget::onUpdateConfigToolState);
    connect(link_, &servicemanager::signalSetPairedInfo, this, &FailoverCustomWidget::slotSetPairedInfo);
    connect(link_, &servicemanager::notifyNetworkStatus, this, &FailoverCustomWidget::onNetworkStatusChange);
    auto* cache = playerfailover::AppPlayerfailovercontroller::getInst();
    connect(cache, &playerfailover::AppPlayerfailovercontroller::heartBeatMonitorListChanged, this,
            &FailoverCustomWidget::onHeartBeatMonitorListChange);
    connect(cache, &playerfailover::AppPlayerfailovercontroller::kybListChanged, this,
            &FailoverCustomWidget::onKYBListAdd);
    // An index set directly, as after a Yes in the dialog, thus runs onSwitchPage() too. When
    // onSwitchPage() sets the index itself, it is entered a second time for the same view; the
    // index is then already current, QStackedWidget emits nothing and the round ends. Each case
    // there must therefore bear running twice.
    connect(ui_->stackedWidget, &QStackedWidget::currentChanged, this, &FailoverCustomWidget::onSwitchPage);
    connect(confirm_, &QDialog::accepted, this, &FailoverCustomWidget::onButtonYesOnPFChangeClicked);
    connect(confirm_, &QDialog::rejected, this, &FailoverCustomWidget::onButtonNoOnPFChangeClicked);
    connect(ui_->ledInfoLabel, &ClickableLabel::showToolTip, this, &FailoverCustomWidget::notifyLedToolTip);
}

int FailoverCustomWidget::getPlayerFailOverValue() { return settings_->playerFailOverValue(); }
int FailoverCustomWidget::getConfigToolState() { return settings_->configToolState(); }
int FailoverCustomWidget::getStackedWidgetIndex() const { return ui_->stackedWidget->currentIndex(); }

// Blocks until the dialog is answered. The answer comes through the accepted and rejected signals,
// not through a return value.
void FailoverCustomWidget::showPFODialog() { confirm_->exec(); }

void FailoverCustomWidget::onButtonYesOnPFChangeClicked() {
    qInfo("Player Failover disabled");
    emit notifyPFODisableAccepted();
    // Changing the index is enough: currentChanged brings in onSwitchPage(), which clears the key
    // and the tray summary.
    ui_->stackedWidget->setCurrentIndex(SetupView);
}

void FailoverCustomWidget::onButtonNoOnPFChangeClicked() { emit notifyPFODisableRejected(); }

void FailoverCustomWidget::onSwitchPage(int view) {
    auto* cache = playerfailover::AppPlayerfailovercontroller::getInst();
    switch (view) {
        case SetupView:
            if (overlay_->isVisible()) overlay_->hide();
            ownKey_.clear();
            // The empty summary has to leave before the disconnect, or the tray's holder would not
            // hear that the partners are gone.
            emit notifySysTrayHeartBeatMonitorList({});
            disconnect(this, &FailoverCustomWidget::notifySysTrayHeartBeatMonitorList, cache,
                       &playerfailover::AppPlayerfailovercontroller::setSystrayMonitorList);
            break;
        case ConfigView:
            ownKey_ = playerfailover::GenCurrentKybKey();
            // Starts with the link drawn as down; the next network notice corrects it.
            showSelfKYB(0);
            break;
        case DisplayView:
            if (overlay_->isVisible()) overlay_->hide();
            // This case runs again on later visits and through currentChanged. Without the unique
            // connection each run would add a delivery of the same summary.
            connect(this, &FailoverCustomWidget::notifySysTrayHeartBeatMonitorList, cache,
                    &playerfailover::AppPlayerfailovercontroller::setSystrayMonitorList, Qt::UniqueConnection);
            emit notifybtnSwitchDisable(false);
            // Set before the rebuild, which turns the table so that this key comes first.
            ownKey_ = playerfailover::GenCurrentKybKey();
            rebuildDiagram();
            break;
        default:
            // An unknown view leaves before the index is touched, so the page shown stays.
            return;
    }
    ui_->stackedWidget->setCurrentIndex(view);
}

void FailoverCustomWidget::onUpdateKYBState(int state) {
    qInfo("onUpdateKYBState State changed %d ", state);
    // With an empty pair table there is nothing to draw, so the current view stays.
    if (state == kFullyConfigured && !paired_.isEmpty()) onSwitchPage(DisplayView);
}

void FailoverCustomWidget::onUpdateConfigToolState(int state) {
    qInfo("onUpdateConfigToolState State changed %d ", state);
    // In the step's number fields a negative value means "leave as it is"; otherwise 1 is yes and
    // 0 is no. The pair table is cleared before the view changes, so a view opened by this step is
    // not drawn from the old pairs.
    const auto step = playerfailover::configStateStep(state);
    qInfo("%s", step.log);
    if (step.runningFlag >= 0) configRunning_ = step.runningFlag == 1;
    if (step.switchDisabled >= 0) emit notifybtnSwitchDisable(step.switchDisabled == 1);
    if (step.switchChecked >= 0) emit notifyBtnSwitchSetChecked(step.switchChecked == 1);
    if (step.clearPaired) paired_.clear();
    if (step.failoverOff) {
        // The service switched failover off and wrote it with the reset it
        // tells of; it is sent 0 as well (it writes the file, and its answer
        // says what the file holds).
        settings_->setPlayerFailOverValue(0);
        link_->setPlayerFailoverSetting(false);
    }
    if (step.view >= 0) onSwitchPage(step.view);
    // The store has the last word on the switch. If the step asks for checked but the store holds
    // 0, listeners get true and then false, and the switch ends up off.
    reportSwitchFromStore();
}

void FailoverCustomWidget::showNotSaved() {
    showRefusal(
        QStringLiteral("Not saved: 5 s after the switch was sent, the settings file does not hold it; the "
                       "switch shows what the file holds."));
}

void FailoverCustomWidget::showNotSent() {
    showRefusal(QStringLiteral("Not saved: the service is not running (not heard from for 5 s), so the failover "
                               "setting was not sent."));
}

// Once while the notice shows.
void FailoverCustomWidget::showRefusal(const QString& text) {
    // Toasts are searched among this widget's children and compared by label text, so repeating a
    // notice adds nothing while a different one still gets its own toast.
    for (const TeskToast* toast : findChildren<TeskToast*>())
        for (const QLabel* label : toast->findChildren<QLabel*>())
            if (label->text() == text) return;
    TeskToast::showToast(":/resources/images/toast_error.png", text,
                         "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                         "#E75B4B; border-radius: 4px;",
                         this, 0, 0);
}

void FailoverCustomWidget::reportSwitchFromStore() {
    // 1 shows on, 0 and -1 show off. Any other value emits nothing and leaves the switch as it
    // was.
    const int value = settings_->playerFailOverValue();
    if (value == 1) emit notifyBtnSwitchSetChecked(true);
    if (value == 0 || value == -1) emit notifyBtnSwitchSetChecked(false);
}

void FailoverCustomWidget::onShowHDMIPortMessage(int code) {
    // While a configuration runs, the switch is shown on and locked; otherwise it is released,
    // whatever the message code is.
    if (configRunning_) {
        emit notifybtnSwitchDisable(true);
        emit notifyBtnSwitchSetChecked(true);
    } else {
        emit notifybtnSwitchDisable(false);
    }
    // Three outcomes: close the panel, show a text of the given type, or, with a negative type and
    // no close, leave the panel as it is.
    const auto message = playerfailover::portMessage(code, ownAddress_());
    if (message.close)
        overlay_->hide();
    else if (message.type >= 0)
        DisplayFullScreenMessage(ConfigDisplayType(message.type), message.text);
}

// Whether and how to present a miscabled chain is still open: the notice
// changes nothing here.
void FailoverCustomWidget::onIncorrectConnection() {}

void FailoverCustomWidget::DisplayFullScreenMessage(ConfigDisplayType type, QString text) {
    // Comes before the panel is shown, as this change runs onSwitchPage() through currentChanged
    // and draws the own device behind the panel.
    if (getStackedWidgetIndex() != ConfigView) ui_->stackedWidget->setCurrentIndex(ConfigView);
    overlay_->setType(type);
    overlay_->setMessage(text);
    overlay_->show();
    overlay_->raise();
    // The size has to follow the new text before the move, which centres by it. On a page 1280
    // wide, a panel of 600 lands at 1279 / 2 - 600 / 2 = 639 - 300 = 339.
    overlay_->adjustSize();
    overlay_->move((width() - 1) / 2 - overlay_->width() / 2, (height() - 1) / 2 - overlay_->height() / 2);
}

void FailoverCustomWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) ui_->placeSideMargins(isRightToLeft());
}

void FailoverCustomWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    overlay_->adjustSize();
    // Centres the panel again even while it is hidden, so it is already in place when next shown.
    overlay_->move((width() - 1) / 2 - overlay_->width() / 2, (height() - 1) / 2 - overlay_->height() / 2);
}

bool FailoverCustomWidget::SetToFailOverPageIfNeed() {
    const int state = settings_->currentState();
    qInfo("SetToFailOverPageIfNeed currentKYBState = %d, configuredKYBPairedListObj.size() = %d ", state,
          int(paired_.size()));
    // True means that the diagram was opened; on false the view is untouched. State 7 with one
    // pair opens it, state 7 with an empty table does not.
    if ((state == kFullyConfigured || state == kPersistentModeEnable) && !paired_.isEmpty()) {
        onSwitchPage(DisplayView);
        return true;
    }
    return false;
}

QPen FailoverCustomWidget::penFor(LinkPen pen) const {
    switch (pen) {
        case LinkPen::Standby:
            return standbyPen_;
        case LinkPen::Inactive:
            return inactivePen_;
        case LinkPen::Failover:
            return failoverPen_;
        case LinkPen::Primary:
            return primaryPen_;
    }
    // Reached only by a value outside the enum, which is drawn as inactive.
    return inactivePen_;
}

// --- the drawings

void FailoverCustomWidget::showSelfKYB(int up) {
    // The address is asked for on every call, so a changed one appears with the next network
    // notice. Both cards show it, as device and display stand for the same system here.
    const QString address = playerfailover::cardAddressText(ownAddress_());
    configDevice_->SetIpAddress(address);
    configDisplay_->SetIpAddress(address);
    // The link is made once and then belongs to the scene; later calls change only its pen.
    if (!configLink_) {
        configLink_ = new FailoverPariedLine(playerfailover::configLinkPath());
        configLink_->setPen(inactivePen_);
        configScene_->addItem(configLink_);
    }
    configLink_->setPen(up ? primaryPen_ : inactivePen_);
    configDevice_->SetIndicatorStatus(up ? KybInfoWidget::IndicatorGreen : KybInfoWidget::IndicatorRed);
    // With a display card of 273 x 90 and a device card of 228 x 110, the device goes to x 294,
    // the display to y 122 and the view to (273, 110). The scene's origin is thus the inner corner
    // between the cards: the device begins at scene x 21 and the display at scene y 12. The link
    // path depends on these gaps.
    configDevice_->move(configDisplay_->width() + 21, 0);
    configDisplay_->move(0, configDevice_->height() + 12);
    configView_->move(configDisplay_->x() + configDisplay_->width(), configDevice_->y() + configDevice_->height());
}

void FailoverCustomWidget::rebuildDiagram() {
    // Turns the table itself, so that index 0 is this device and gets the host mark. The steps
    // after it rely on their order: old drawings go, cards and links are made, and the last step
    // fills them.
    playerfailover::rotateToKey(paired_, ownKey_);
    clearContent();
    InitKybsConfiguration();
    InitPairdLines();
    updatePlayerFailoverContent();
}

void FailoverCustomWidget::clearContent() {
    // Deleting a card removes it from its parent, and deleting a link removes it from the scene.
    // The lists are emptied afterwards, so a refresh before the next rebuild finds no cards and
    // touches no dead pointer.
    qDeleteAll(deviceCards_);
    qDeleteAll(displayCards_);
    qDeleteAll(primaryLinks_);
    qDeleteAll(failoverLinks_);
    deviceCards_.clear();
    displayCards_.clear();
    primaryLinks_.clear();
    failoverLinks_.clear();
}

void FailoverCustomWidget::InitKybsConfiguration() {
    QWidget* contents = ui_->scrollAreaWidgetContents;
    for (int i = 0; i < paired_.size(); ++i) {
        auto* device = new KybInfoWidget(i == 0, contents);
        auto* display = new DisplayInfoWidget(contents);
        // Positions use the first cards' sizes, so the grid stays even.
        const QSize d = displayCards_.isEmpty() ? display->size() : displayCards_.first()->size();
        const QSize k = deviceCards_.isEmpty() ? device->size() : deviceCards_.first()->size();
        // Devices form a row and displays a column. For i = 1 the device's x is 273 + 21 + 244 =
        // 538 and the display's y is 110 + 12 + 106 = 228.
        device->move(d.width() + 21 + i * (k.width() + 16), 0);
        display->move(0, k.height() + 12 + i * (d.height() + 16));
        // Puts the scene's origin at the same inner corner as on the configuration page.
        if (i == 0) displayView_->move(display->x() + d.width(), device->y() + k.height());
        // Stays hidden until updatePlayerFailoverContent() has put in the address and status.
        device->hide();
        display->hide();
        deviceCards_.append(device);
        displayCards_.append(display);
    }
    // QRect::right() and bottom() name the last pixel inside, hence the + 1. One pair covers 522 x
    // 212. For an empty table the null rectangle gives -1 + 1 = 0, so the scroll area asks for no
    // room.
    QRect covered;
    for (QWidget* card : deviceCards_) covered |= card->geometry();
    for (QWidget* card : displayCards_) covered |= card->geometry();
    contents->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
    // The view reaches under the cards, so it goes to the back.
    displayView_->lower();
}

void FailoverCustomWidget::InitPairdLines() {
    const int n = int(paired_.size());
    // One link of each kind is appended per pair, so index i means the same pair in both link
    // lists and both card lists. The pens are only a start; the refresh that follows sets the real
    // ones.
    for (int i = 0; i < n; ++i) {
        auto* primary = new FailoverPariedLine(playerfailover::primaryLinkPath(i));
        primary->setPen(primaryPen_);
        displayScene_->addItem(primary);
        primaryLinks_.append(primary);
        auto* failover = new FailoverPariedLine(playerfailover::failoverLinkPath(i, n));
        failover->setPen(standbyPen_);
        displayScene_->addItem(failover);
        failoverLinks_.append(failover);
    }
}

void FailoverCustomWidget::updatePlayerFailoverContent() {
    const auto rows = playerfailover::diagramContent(paired_);
    QList<HeartBeatMonitor> summary;
    for (int i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        // Cards and links exist for the list the diagram was last built
        // from; a list changed since (emptied by a new configuration) is
        // drawn again by the next pair table.
        if (i < deviceCards_.size()) {
            deviceCards_[i]->SetIpAddress(row.deviceText);
            displayCards_[i]->SetIpAddress(row.displayText);
            deviceCards_[i]->show();
            displayCards_[i]->show();
            // The cast does no check: row.light has to be one of the three indicator values, and
            // another number would show grey.
            deviceCards_[i]->SetIndicatorStatus(KybInfoWidget::IndicatorStatus(row.light));
            primaryLinks_[i]->setPen(penFor(row.primaryPen));
            failoverLinks_[i]->setPen(penFor(row.failoverPen));
        }
        // Outside the check above, so the summary covers every row even when no card exists for
        // it.
        summary.append(row.summary);
    }
    // Goes out on each refresh, but arrives at the tray's holder only from the opening of the
    // diagram until the setup view cuts the connection.
    emit notifySysTrayHeartBeatMonitorList(summary);
}

void FailoverCustomWidget::updatePairedKYBInfo(const QList<KYBDetail>& list) {
    for (const auto& record : list) {
        // Devices that are in no pair are skipped, and pairs the list does not name keep the
        // address they had.
        const int i = playerfailover::indexByKey(paired_, playerfailover::keyText(record.key));
        if (i >= 0) paired_[i].ipAddress = uint32_t(record.address);
    }
}

// --- live data

void FailoverCustomWidget::onHeartBeatMonitorListChange(QList<PairedInfoStruct> list) {
    // There is no check of the view here, unlike in onKYBListAdd(): heartbeats are recorded in the
    // table under the other views as well.
    if (list.isEmpty() || paired_.isEmpty()) {
        qCritical("kyblist or configuration list is empty so returning from here ");
        return;
    }
    for (const auto& entry : list) {
        const int i = playerfailover::indexByKey(paired_, playerfailover::ownKeyOf(entry));
        // Only the heartbeat status is taken over; address and pairing stay as the table has them.
        if (i >= 0) paired_[i].heartbeatStatus = entry.heartbeatStatus;
    }
    updatePlayerFailoverContent();
}

void FailoverCustomWidget::onKYBListAdd(QList<KYBDetail> list) {
    // Addresses are taken only while the diagram is shown; in the other views the list is dropped
    // here.
    if (getStackedWidgetIndex() != DisplayView) return;
    if (list.isEmpty()) {
        qCritical("kyblist is empty so returning from here");
        return;
    }
    if (paired_.isEmpty()) {
        qCritical("configurationKybPaired is empty so returning from here");
        return;
    }
    updatePairedKYBInfo(list);
    updatePlayerFailoverContent();
}

void FailoverCustomWidget::onNetworkStatusChange(bool up) {
    switch (getStackedWidgetIndex()) {
        case DisplayView: {
            if (paired_.isEmpty()) return;
            // The own network state is entered as the heartbeat of the own pair, so the usual
            // refresh shows it. If the table does not hold this device, nothing changes.
            const int i = playerfailover::indexByKey(paired_, ownKey_);
            if (i < 0) return;
            paired_[i].heartbeatStatus = up ? 1 : 0;
            updatePlayerFailoverContent();
            break;
        }
        case ConfigView:
            // Here there is no table to update: the single pair of cards is drawn again with the
            // new state.
            showSelfKYB(up ? 1 : 0);
            break;
        default:
            break;
    }
}

void FailoverCustomWidget::slotSetPairedInfo(QList<PairedInfoStruct> list) {
    // The new table may differ in length and order, so everything is rebuilt and not just
    // refreshed. The view is not changed here; that is left to the state notices and
    // SetToFailOverPageIfNeed().
    paired_ = std::move(list);
    rebuildDiagram();
}
