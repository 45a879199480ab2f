/*
 * Shows the wizard's pages and passes the operator's actions to the engine, which calls back into
 * this window to change pages, stepper, buttons and notices. The constructor builds the widgets
 * first, wires engine, model and tray, loads the saved topologies and starts the engine last.
 * Animations redraw on the engine's timer. Saved pictures are listed in imageList, in the store
 * and in its file, which save, rename and delete update together. Ending goes through
 * endReleasing(), which waits on a one-second ticker before endNow(); closing the window merely
 * hides it.
 */
#include "MainWindow.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QHeaderView>
#include <QMap>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cstring>

#include "Dialog.h"
#include "Form2.h"
#include "KYBDiscoveryModel.h"
#include "SystemTrayWidget.h"
#include "TopologyDrawing.h"
#include "WizardController.h"
#include "XMLReadWriteController.h"
#include "common/settings_file.h"
#include "platform/host.h"
#include "saved_names.h"
#include "step_captions.h"
#include "table_delegates.h"
#include "ui_MainWindow.h"
#include "window_geometry.h"
#include "window_hooks.h"
#include "wizard_art.h"

using namespace wizardengine;

namespace {

const QString kCurrentStepStyle = QStringLiteral("color: rgb(255, 255, 255);font: 12pt \"Segoe UI Reg\";");
const QString kNormalStepStyle = QStringLiteral("color: rgb(255, 255, 255);font: 11pt \"Segoe UI Reg\";");
const QString kHeaderStyle = QStringLiteral("color: #248DFF;font: 12pt \"Segoe UI Reg\";");

}  // namespace

// Made on the first call and held by a plain pointer, so the end of the process does not run its
// destructor by itself.
MainWindow* MainWindow::getInst() {
    static MainWindow* window = new MainWindow;
    return window;
}

MainWindow::MainWindow(QWidget* parent, wizardengine::WizardIntervals intervals,
                       multicast::MulticastMessageController* listener, WizardController* controller)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()) {
    ui->setupUi(this);
    // The caption row has no layout: each caption follows its circle.
    new stepcaptions::StepCaptions(ui->stepCaptionRow, {{ui->kybdiscoveryIcon, ui->discoverStateLabel},
                                                        {ui->configureHDMIPorticon, ui->configurePrimaryLabel},
                                                        {ui->configureFailoverLabel, ui->configureFailoverStateLabel},
                                                        {ui->PairFailovericon, ui->SummaryLabel}});
    notice_ = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, this);
    notice_->setModal(false);
    messageDialog_ = new Dialog(this);
    drawing_ = new TopologyDrawing(this);
    // An empty text hides the wait label; the form's own text never shows.
    setWaitNotice({});
    setStepper(Stepper::Start);

    // The engine gets this window as its view, so the widgets, notice box and drawing its calls
    // use are made before it.
    engine_ = std::make_unique<WizardEngine>(this, intervals, listener, controller);
    // The table must show the model of the same controller the engine was given; without one, both
    // fall back on the shared instance.
    auto* model = (controller ? controller : WizardController::getInst())->getKybdiscoverymodel();
    ui->tableViewKYBDiscovery->setModel(model);
    ui->tableViewKYBDiscovery->setItemDelegateForColumn(0, new SelectKYBDelegate(this));
    ui->tableViewKYBDiscovery->setItemDelegateForColumn(1, new KYBNameDelegate(this));
    connect(model, &KYBDiscoveryModel::updateTopologyDiagram, this, &MainWindow::drawTopology);
    // Every port-1 check draws its device: a walk that passes several
    // devices between two ticks leaves each its connector.
    connect(engine_.get(), &WizardEngine::notifyUpdateUI, this, [this](const QList<KYBData>& list, int index) {
        // The list may be shorter than the index expects, and at() does not accept an index
        // outside it.
        if (index >= 0 && index < list.size())
            drawing_->draw(ui->graphicsViewPrimaryAnnimation, TopologyDrawing::Mode::Primary, list, list.at(index).key);
    });

    tray_ = new view::SystemTrayWidget(this);
    // A direct connection runs the tray's slot inside the emit, so the list is up to date when the
    // engine's emit returns.
    connect(engine_.get(), &WizardEngine::signalHeartBeatStatus, tray_,
            &view::SystemTrayWidget::updateHeartBeatMonitorInfo, Qt::DirectConnection);
    connect(engine_.get(), &WizardEngine::signalSetKYBListUnderConfig, tray_,
            &view::SystemTrayWidget::slotSetKYBListUnderConfig);
    connect(engine_.get(), &WizardEngine::signalRefreshSystrayList, tray_,
            &view::SystemTrayWidget::slotRefreshSystrayList);
    connect(engine_.get(), &WizardEngine::closeCancelled, this, &MainWindow::stopClosing);
    connect(tray_, &view::SystemTrayWidget::notifyShowMaximized, this, &MainWindow::showApplicationEvent);
    connect(tray_, &view::SystemTrayWidget::notifyExitApplication, this, &MainWindow::onTrayExit);
    // primaryScreen() is null when no screen is attached; the window then keeps its geometry.
    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::geometryChanged, this, &MainWindow::screenChanged);
    setToolTipOnNextPushButton();
    setLabelWithoutLink();

    // A save killed half-way left its temporary file; nothing else would
    // ever remove it.
    data::XMLReadWriteController::Inst()->removeAbandonedTemporaries();
    // The order counts: readXML() fills the store, imageList takes its copy, and loadImageData()
    // makes rows from imageList.
    data::XMLReadWriteController::Inst()->readXML(XMLFileType::SAVED_TOPOLOGY);
    imageList = data::XMLReadWriteController::Inst()->getImagedatalist();
    loadImageData();
    // Last, because from here on the engine may call any view method and emit to the tray.
    engine_->start();
}

MainWindow::~MainWindow() {
    // The engine talks to the view while it stops.
    engine_.reset();
    // The drawing's labels and displays are children of the views: they go
    // before the form's widgets do.
    delete drawing_;
    drawing_ = nullptr;
}

// ---- the engine's view --------------------------------------------------

void MainWindow::showPage(Page page) {
    // Indexed by the value of Page, so this order must follow the enum's; a new page needs its
    // place in both.
    QWidget* pages[] = {ui->pageDiscover, ui->pagePrimaryConfigure, ui->pageFailOverConfigure, ui->pageSummary};
    ui->stackedWidget->setCurrentWidget(pages[static_cast<int>(page)]);
}

void MainWindow::setStepper(Stepper step) {
    QLabel* icons[] = {ui->kybdiscoveryIcon, ui->configureHDMIPorticon, ui->configureFailoverLabel,
                       ui->PairFailovericon};
    // Completed: the fourth step is done too, none is in progress.
    const int reached = step == Stepper::Completed ? 4 : static_cast<int>(step);
    // Steps before the reached one are completed and later ones not begun. With reached 1, icon 0
    // is completed, icon 1 in progress, icons 2 and 3 wait, and the first line alone is blue.
    // Completed gives 4, so all four icons are done and all three lines blue.
    for (int i = 0; i < 4; ++i)
        setStepIcon(icons[i], i < reached    ? wizardart::Step::Completed
                              : i == reached ? wizardart::Step::InProgress
                                             : wizardart::Step::Begin);
    QFrame* lines[] = {ui->discoverToPrimaryLine, ui->primaryToFailoverLine, ui->failoverToSummaryLine};
    for (int i = 0; i < 3; ++i)
        lines[i]->setStyleSheet(i < reached ? QStringLiteral("color:#248DFF;") : QStringLiteral("color:#666666;"));
    // The caption of the step in progress a point larger than the others.
    QLabel* captions[] = {ui->discoverStateLabel, ui->configurePrimaryLabel, ui->configureFailoverStateLabel};
    // Only three captions change size, so a fourth step in progress (3) is held at 2 and the
    // failover caption stays large. With -1 no index matches and all three are normal.
    const int current = step == Stepper::Completed ? -1 : std::min(reached, 2);
    for (int i = 0; i < 3; ++i) i == current ? increaseCurrentTextSize(captions[i]) : setNormalfontsize(captions[i]);
}

// One box serves all notices: a new text replaces the old one. show() returns at once, so the
// engine's work goes on behind it.
void MainWindow::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->show();
}

void MainWindow::hideNotice() { notice_->hide(); }

void MainWindow::setWaitNotice(const QString& text) {
    ui->labelWaitNotice->setText(text);
    ui->labelWaitNotice->setVisible(!text.isEmpty());
}

void MainWindow::setConfirmRowVisible(bool visible) {
    ui->checkBoxConfirmPrimaryConnections->setVisible(visible);
    ui->labelCheckBoxLabel->setVisible(visible);
}

void MainWindow::setConfirmChecked(bool checked) {
    // Without the blocker, setChecked() would emit stateChanged and the engine would take its own
    // change for the operator's tick.
    const QSignalBlocker block(ui->checkBoxConfirmPrimaryConnections);
    ui->checkBoxConfirmPrimaryConnections->setChecked(checked);
}

void MainWindow::setDiscoveryNextEnabled(bool enabled) { ui->pushButton_Next->setEnabled(enabled); }
void MainWindow::setPrimaryNextEnabled(bool enabled) { ui->pushButtonNextOnPrimaryConfig->setEnabled(enabled); }
void MainWindow::setResetEnabled(bool enabled) { ui->resetKYBButton->setEnabled(enabled); }
void MainWindow::setNoKybLabelVisible(bool visible) { ui->labelNoKYBFound->setVisible(visible); }
void MainWindow::setVersionText(const QString& text) { ui->version->setText(text); }

void MainWindow::initDiscoveryPage() {
    auto* table = ui->tableViewKYBDiscovery;
    table->setFocusPolicy(Qt::ClickFocus);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectItems);
    auto* header = table->horizontalHeader();
    header->setFrameStyle(0);
    header->setLineWidth(0);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setMinimumHeight(150);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setMouseTracking(true);
    table->setShowGrid(false);
    table->resizeColumnsToContents();
    // These fixed widths come after resizeColumnsToContents(), which would otherwise overwrite
    // them.
    table->setColumnWidth(0, 1);
    table->setColumnWidth(1, 300);
    table->setWordWrap(true);
    setStepIcon(ui->kybdiscoveryIcon, wizardart::Step::InProgress);
    increaseCurrentTextSize(ui->discoverStateLabel);
    setNormalfontsize(ui->configurePrimaryLabel);
    setNormalfontsize(ui->configureFailoverStateLabel);
    // Next and Reset start off; the engine turns them on through setDiscoveryNextEnabled() and
    // setResetEnabled().
    ui->pushButton_Next->setEnabled(false);
    ui->resetKYBButton->setEnabled(false);
    clearAnimatedDevices();
}

// Called when the model's selection changes. It draws no topology itself: the engine gets the
// ticked devices, and the first step's icon shows whether there are enough of them.
void MainWindow::drawTopology(const QList<KYBData>& selected) {
    engine_->selectDevices(selected);
    // A failover pair takes two devices, so one ticked device leaves the step in progress and two
    // complete it.
    if (selected.size() > 1) {
        setStepIcon(ui->kybdiscoveryIcon, wizardart::Step::Completed);
    } else {
        setStepIcon(ui->kybdiscoveryIcon, wizardart::Step::InProgress);
        increaseCurrentTextSize(ui->discoverStateLabel);
        setNormalfontsize(ui->configurePrimaryLabel);
        setNormalfontsize(ui->configureFailoverStateLabel);
    }
}

void MainWindow::increaseCurrentTextSize(QWidget* widget) { widget->setStyleSheet(kCurrentStepStyle); }
void MainWindow::setNormalfontsize(QWidget* widget) { widget->setStyleSheet(kNormalStepStyle); }

void MainWindow::setToolTipOnNextPushButton() {
    ui->pushButton_Next->setToolTip(QStringLiteral("Select at least 2 KYB for configure player failover"));
}

void MainWindow::setLabelWithoutLink() {
    const QList<QWidget*> headers{ui->labelNetoworkSetupHeader,
                                  ui->labelKybParticpantHeader,
                                  ui->labelPrimaryConfigHeader,
                                  ui->labelPrimaryConfigIllustrationHeader,
                                  ui->labelFailoverConfigurationHeader,
                                  ui->labelFailoverConfigHeader,
                                  ui->labelTopologyHeader};
    // Setting a style sheet replaces the widget's previous one as a whole, so the font size and
    // colour in the form do not matter for these labels.
    for (QWidget* header : headers) header->setStyleSheet(kHeaderStyle);
    const QList<QWidget*> captions{
        ui->discoverStateLabel, ui->configurePrimaryLabel,          ui->configureFailoverStateLabel,
        ui->SummaryLabel,       ui->labelFailoverConfigurationLeft, ui->labelPrimaryConfiguration,
        ui->networkSetupLabel,  ui->labelTopologyCompleteMessage,   ui->labelCheckBoxLabel};
    // This list includes the stepper's captions, so the one enlarged by setStepper() goes back to
    // normal size here until the stepper is set again.
    for (QWidget* caption : captions) setNormalfontsize(caption);
    ui->networkSetupLabel->setText(QStringLiteral(
        "<html><ul><li>Ensure TESK Korv SUite install on all KYBs participating in Player Failover.<br></li><li>Ensure "
        "<u>Host PC</u> and KYB participants are connected through the same network.</li></html>"));
    ui->labelFailoverConfigurationLeft->setText(
        QStringLiteral("<html>Choose which KYBs act as Player Failover by connecting them to their <br>secondary "
                       "display, via <u>HDMI Port 2</u>.</html>"));
    ui->labelPrimaryConfiguration->setText(QStringLiteral(
        "<html>Choose which KYB display content, and<br>connect them to primary displays, via <u>HDMI "
        "port1</u>.<br><br>Note: Persistent display will be disabled during this step and prompt target KYB "
        "reboot.<br>"));
}

// Chooses which drawing follows the engine's timer. At most one tick connection exists at a time,
// and any value other than Primary or Secondary leaves none.
void MainWindow::setAnimation(Animation animation) {
    // The old connection goes first; otherwise a second call would add another draw per tick, or
    // both animations would run. Disconnecting an empty connection does nothing.
    QObject::disconnect(animationTick_);
    animationTick_ = {};
    animation_ = animation;
    if (animation == Animation::Primary) {
        // The first picture is drawn at once; waiting for a tick would leave the view as it was.
        // The secondary animation starts with the next tick.
        animatePri();
        animationTick_ = connect(&engine_->timer(), &WizardTimer::timeout, this, &MainWindow::animatePri);
    } else if (animation == Animation::Secondary) {
        animationTick_ = connect(&engine_->timer(), &WizardTimer::timeout, this, &MainWindow::animateSec);
    }
}

// Reads the engine's list and current device afresh on each tick, so a changed port or state shows
// at the next one.
void MainWindow::animatePri() {
    drawing_->draw(ui->graphicsViewPrimaryAnnimation, TopologyDrawing::Mode::Primary, engine_->configList(),
                   engine_->current().key);
}

void MainWindow::animateSec() {
    const QList<KYBData> devices = engine_->configList();
    // Until the failover step has begun, the device still current is the
    // primary walk's last: no connector is made yet.
    const QString currentKey = engine_->isActive("EDID2Config") ? engine_->current().key : QString();
    // An empty key matches no device in progress, which is how the drawing is told to make no
    // connector yet.
    drawing_->draw(ui->graphicsViewSecondaryAnnimation, TopologyDrawing::Mode::Failover, devices, currentKey);
    // Both ports plugged while only the primary one should be: the operator
    // follows the animation instead.
    const KYBData& current = engine_->current();
    if (current.currentState == 1 && engine_->isActive("EDID2Config")) {
        // ports counts as bits here: 1 is HDMI port 1, 2 is port 2, so 3 means both are plugged.
        // The dialog shows in that case and hides at the first tick that finds another value.
        if (current.ports == 3) {
            messageDialog_->setText(QStringLiteral("InCorrect Connections.\n Follow the animations"));
            messageDialog_->show();
        } else {
            messageDialog_->hide();
        }
    }
}

void MainWindow::clearAnimatedDevices() { drawing_->clearAnimated(); }

// Draws with no current device, then adds all connectors at once, and turns to the page when the
// picture is ready.
void MainWindow::drawSummary(const QList<KYBData>& devices) {
    drawing_->draw(ui->graphicsView, TopologyDrawing::Mode::Summary, devices, QString());
    drawing_->drawAllConnectors();
    showPage(Page::Summary);
}

void MainWindow::setStepIcon(QLabel* icon, wizardart::Step step) {
    // The icon is square and fits the label's shorter side: a label of 40 by 30 gets 30 by 30. The
    // lower bound of 1 keeps a label without a size from asking for an empty picture.
    const int size = std::max(1, std::min(icon->width(), icon->height()));
    icon->setPixmap(wizardart::stepPicture(step, 64).scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void MainWindow::showTopologyData() {
    auto* table = ui->tableWidget;
    table->setColumnWidth(0, 200);
    table->setColumnWidth(1, 30);
    table->setColumnWidth(2, 200);
    ui->tableWidget_2->setColumnWidth(0, 200);
    ui->tableWidget_2->setColumnWidth(1, 70);
    ui->tableWidget_2->setColumnWidth(2, 200);
    table->clear();
    const QStringList& pairs = engine_->pairNames();
    for (int i = 0; i < pairs.size(); ++i) {
        table->insertRow(i);
        // A pair name holds both devices around a '#': "A#B" puts A in column 0 and B in column 2,
        // with the arrow between. Without a '#', value() gives an empty text for the missing half,
        // where indexing would run past the end.
        const QStringList parts = pairs[i].split(QLatin1Char('#'));
        QFont font = table->font();
        font.setPointSize(11);
        for (int column : {0, 2}) {
            auto* item = new QTableWidgetItem(parts.value(column == 0 ? 0 : 1));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(font);
            table->setItem(i, column, item);
        }
        // A table item belongs to one cell of one table, so a new arrow is made for each row.
        auto* arrow = new QTableWidgetItem;
        arrow->setIcon(QIcon(QStringLiteral(":/Application_Phase3/resources/tesk-images/Arrow-forward-right.svg")));
        table->setItem(i, 1, arrow);
    }
}

namespace {

const QString kCompleteText = QStringLiteral("Player Failover configuration is complete!<br>");

// Complete only where every device took its pair table at its own address.
QString completeText(const wizardengine::WizardEngine& engine) {
    // An empty list means complete. Otherwise the engine's texts are joined with semicolons and
    // escaped, because the label shows HTML and a '<' in a name would be read as a tag.
    if (engine.notAtOwnAddress().isEmpty()) return kCompleteText;
    return QStringLiteral("Player Failover configuration is not complete: ") +
           engine.notAtOwnAddress().join(QStringLiteral("; ")).toHtmlEscaped() + QStringLiteral(".<br>");
}
const QString kSavedText = QStringLiteral(
    "A reference image of above topology has been saved and can be viewed under the saved topology tab.<br>");

}  // namespace

// Saves the summary drawing in three steps: encode the picture, write its file, then write the
// list that names it. A step that fails ends the save with its reason on the summary page;
// imageList and the rows change only after all three.
void MainWindow::saveTopologyImage() {
    qInfo("Save Button Pressed");
    // The summary says what became of the picture: a save that failed
    // never reads as saved.
    const auto failed = [this](const QString& why) {
        qInfo("Configuration Not Saved Error");
        ui->labelTopologyCompleteMessage->setText(
            completeText(*engine_) + QStringLiteral("The reference image of above topology could not be saved (") +
            why.toHtmlEscaped() + QStringLiteral("): it is not under the saved topology tab.<br>"));
    };
    // The time is read once, so the file name, the path and the record carry the same stamp.
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp =
        now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') + now.toString(QStringLiteral("hh-mm-ss"));
    const QString name = QStringLiteral("QELD_TOPOLOGY_") + stamp + QStringLiteral(".png");
    const QString path = data::XMLReadWriteController::dataFolder() + QLatin1Char('/') + name;
    // Encoded first, then put in place whole (temporary file, synced,
    // renamed): a power cut never leaves a picture cut short under its name.
    QByteArray png;
    QBuffer buffer(&png);
    // grab() renders the view as it is laid out now, so the picture has the size of the view on
    // the page.
    if (!buffer.open(QIODevice::WriteOnly) || !ui->graphicsView->grab().save(&buffer, "PNG")) {
        failed(QStringLiteral("the picture could not be made"));
        return;
    }
    // The return value is an errno: 0 means the whole picture is in place, and other values go to
    // strerror() for the log and the summary.
    if (int err = common::replaceWhole(path, png, 0644); err != 0) {
        qWarning("Picture %s not written: %s", qPrintable(path), std::strerror(err));
        failed(QStringLiteral("the picture was not written: ") + QString::fromLocal8Bit(std::strerror(err)));
        return;
    }
    const ImageData record{name.toStdString(), path.toStdString(), stamp.toStdString()};
    // A row only for a picture the list file holds: one it does not hold
    // would drop out of the list at the next start.
    QList<ImageData> stored = imageList;
    stored.append(record);
    auto* store = data::XMLReadWriteController::Inst();
    // writeXML() takes no list: it writes what the store holds, so the new list goes in first and
    // the old one goes back if the write fails.
    store->setImagedatalist(stored);
    if (!store->writeXML(XMLFileType::SAVED_TOPOLOGY)) {
        store->setImagedatalist(imageList);
        qWarning("Configuration Not Saved Error: the saved list was not written, picture left at [%s]",
                 qPrintable(path));
        failed(QStringLiteral("the saved list was not written: ") + store->writeProblem() +
               QStringLiteral("; the picture is at ") + path);
        return;
    }
    ui->labelTopologyCompleteMessage->setText(completeText(*engine_) + kSavedText);
    // The row goes in while imageList is still the old list: insertImageInUI() takes an empty
    // imageList as the sign that the placeholder is showing and removes it. With the assignment
    // first, the first saved picture would appear below "No saved configurations".
    insertImageInUI(record);
    imageList = stored;
}

void MainWindow::showMessageBox(const QString& title, const QString& text) {
    // Without a warning hook the message is dropped; the hooks let the program decide how dialogs
    // are shown.
    if (windowHooks().warning) windowHooks().warning(title, text);
}

// ---- the saved topology list ------------------------------------------

void MainWindow::addPlaceholder() {
    // This row stands in for an empty list. It is an ordinary list row, so whoever adds the first
    // real one must take it out, as insertImageInUI() does.
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(50, 50));
    ui->listWidget->addItem(item);
    ui->listWidget->setSpacing(10);
    ui->listWidget->setItemWidget(item, new Form2(ImageData{"No saved configurations", "", ""}, false));
}

void MainWindow::loadImageData() {
    auto* list = ui->listWidget;
    // takeItem() hands the item to the caller, so it is deleted here. Counting down keeps the
    // remaining row numbers valid.
    for (int row = list->count() - 1; row >= 0; --row) {
        QListWidgetItem* item = list->takeItem(row);
        delete list->itemWidget(item);
        delete item;
    }
    list->clear();
    if (imageList.isEmpty()) {
        addPlaceholder();
        return;
    }
    const QString folder = data::XMLReadWriteController::dataFolder();
    // Records that are skipped stay in imageList and in the file; they merely get no row.
    for (const ImageData& record : std::as_const(imageList)) {
        // Only a picture of ours that is there gets a row.
        if (!saved::recordInFolder(record, folder) || !QFileInfo::exists(QString::fromStdString(record.path))) continue;
        insertImageInUI(record);
    }
}

void MainWindow::insertImageInUI(const ImageData& record) {
    auto* list = ui->listWidget;
    // An empty imageList with a row present means that the row is the placeholder. loadImageData()
    // calls this with a filled list, so rows already added stay.
    if (imageList.isEmpty() && list->count() > 0) {
        QListWidgetItem* last = list->takeItem(list->count() - 1);
        delete list->itemWidget(last);
        delete last;
    }
    auto* row = new Form2(record, true);
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(50, 50));
    list->addItem(item);
    list->setSpacing(10);
    list->setItemWidget(item, row);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    // Direct, because the answer goes back through the bool pointer: onRename() must have written
    // it by the time the row's emit returns.
    connect(row, &Form2::renameclicked, this, &MainWindow::onRename, Qt::DirectConnection);
    // The lambda keeps the list item, which the row's signal does not carry. Item and row must go
    // together, or a later click would use a deleted item.
    connect(
        row, &Form2::deleteclicked, this, [this, item](const QString& name) { onDelete(item, name); },
        Qt::DirectConnection);
}

// Renames a saved picture and its record, then writes the list. The row that asked reads *ok after
// the signal: it is true only when the list file was written, and false for a refused, failed or
// undone rename.
void MainWindow::onRename(const QString& newName, const std::string& oldName, bool* ok) {
    *ok = false;
    saved::RenameHooks hooks;
    // Without a question hook the answer is no, so an existing topology is not overwritten
    // unasked.
    hooks.askOverwrite = [](const QString& fileName) {
        return windowHooks().question &&
               windowHooks().question(
                   QStringLiteral("Saved Topology"),
                   QStringLiteral("A topology named '%1' already exists. Do you want to overwrite it?").arg(fileName));
    };
    const QString folder = data::XMLReadWriteController::dataFolder();
    // renameSaved() changes imageList in place; this copy gives the old path and the list to go
    // back to if the write fails.
    const QList<ImageData> before = imageList;
    // Nothing was renamed: *ok stays false and the rows need no rebuilding.
    if (!saved::renameSaved(imageList, newName, oldName, folder, hooks)) return;
    auto* store = data::XMLReadWriteController::Inst();
    store->setImagedatalist(imageList);
    if (store->writeXML(XMLFileType::SAVED_TOPOLOGY)) {
        *ok = true;
    } else {
        // The list file still names the old picture: the picture goes back
        // to that name, or it would drop out of the list at the next start.
        std::string oldPath;
        for (const ImageData& d : before)
            if (d.name == oldName) oldPath = d.path;
        // The new path is built with the same suffix rule as the rename, so a name typed without
        // the image ending still finds the file.
        const std::string newPath = (folder + QLatin1Char('/') + saved::withImageSuffix(newName)).toStdString();
        // Equal paths mean the file never moved, so there is nothing to rename back. If the rename
        // back fails, imageList keeps the new name, which is where the picture is.
        if (oldPath == newPath || platform::host().rename(newPath, oldPath) == 0) {
            imageList = before;
            store->setImagedatalist(imageList);
            qWarning("Rename not saved: the saved list was not written, [%s] kept", oldName.c_str());
        } else {
            qWarning("Rename not saved and not undone: the picture stays at [%s]", newPath.c_str());
        }
    }
    // Deferred to the event loop: loadImageData() deletes the rows, and the row that emitted this
    // signal is still running its own code.
    QTimer::singleShot(0, this, &MainWindow::loadImageData);
}

void MainWindow::onDelete(QListWidgetItem* item, const QString& name) {
    auto* list = ui->listWidget;
    // Looked up before the item goes, since the list finds a row's widget through its item.
    QWidget* row = list->itemWidget(item);
    delete list->takeItem(list->row(item));
    // The row is the sender of the signal being handled, so it may go only after its own call has
    // returned.
    if (row) row->deleteLater();
    // The first record with this name is removed and the loop ends there, because removeAt()
    // shifts the indexes after it.
    for (qsizetype i = 0; i < imageList.size(); ++i)
        if (imageList[i].name == name.toStdString()) {
            imageList.removeAt(i);
            data::XMLReadWriteController::Inst()->setImagedatalist(imageList);
            // The picture is gone already; a record the file keeps has no
            // picture and shows no row at the next start.
            if (!data::XMLReadWriteController::Inst()->writeXML(XMLFileType::SAVED_TOPOLOGY))
                qWarning("Delete not saved in the saved list: [%s]", qPrintable(name));
            break;
        }
    if (imageList.isEmpty()) addPlaceholder();
}

// ---- page actions -------------------------------------------------------

void MainWindow::on_pushButton_Next_clicked() {
    // Next sends state 8, which clears each device's pair table: said
    // first, with Cancel, when a ticked device holds a pairing.
    const QStringList paired = engine_->closing() ? QStringList() : engine_->tickedWithPairing();
    // Without a paired device there is no question. While a close is running the list is left
    // empty, so none is asked then either.
    if (!paired.isEmpty()) {
        const QString text = paired.join(QStringLiteral(", ")) +
                             QStringLiteral(":\nthe current pairing of these devices will be removed.");
        // The line break becomes a space, so the question takes one line in the log.
        qInfo("Asked before Next: %s", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        // A missing confirm hook counts as Cancel: no pairing is removed without a yes.
        if (!windowHooks().confirm || !windowHooks().confirm(QStringLiteral("KYB Pairing"), text)) {
            qInfo("Next cancelled: the pairings stay");
            return;
        }
    }
    engine_->clickDiscoveryNext();
}
void MainWindow::on_resetKYBButton_clicked() { engine_->on_resetKYBButton_clicked(); }
void MainWindow::on_checkBoxConfirmPrimaryConnections_stateChanged(int state) {
    engine_->on_checkBoxConfirmPrimaryConnections_stateChanged(state);
}
void MainWindow::on_pushButtonNextOnPrimaryConfig_clicked() { engine_->clickPrimaryNext(); }
void MainWindow::on_primaryStartover_clicked() { startOver(); }
void MainWindow::on_pushButtonStartFromOverFailover_clicked() { startOver(); }
void MainWindow::on_pushButtonSummaryStartOver_clicked() { startOver(); }

void MainWindow::startOver() {
    // A signal's end is the host's (a log-out, a shutdown): Start Over
    // cancels only an end the operator asked for.
    if (closeWait_ && !waitForReboots_) {
        qInfo("Start Over not taken: the program ends on a signal");
        return;
    }
    // When this cancels a close that was waiting, the engine's closeCancelled signal leads to
    // stopClosing(), which ends the wait and its notice.
    engine_->clickStartOver();
}

// The close button and the tray's Exit wait for rebooting devices; a signal does not. That is the
// whole difference between the three ways in.
void MainWindow::on_closebutton_clicked() { endReleasing(true); }

void MainWindow::onTrayExit() { endReleasing(true); }

void MainWindow::endOnSignal() { endReleasing(false); }

// Locks the controls for the time of a close and later gives each its earlier state back. Calls
// with true and false must alternate: a second true would record the locked state as the one to
// restore.
void MainWindow::setClosing(bool closing) {
    if (closing) {
        // Only Close again and Start Over: nothing else may start or change
        // a run while the devices are given back.
        closedControls_.clear();
        for (QWidget* w : std::initializer_list<QWidget*>{ui->pushButton_Next, ui->resetKYBButton, ui->tableViewKYBDiscovery,
                                                          ui->checkBoxConfirmPrimaryConnections,
                                                          ui->pushButtonNextOnPrimaryConfig, ui->listWidget}) {
            // The state is noted before disabling, so a Next button that was already off stays off
            // after a cancelled close.
            closedControls_.append({w, w->isEnabled()});
            w->setEnabled(false);
        }
        return;
    }
    for (const auto& [w, enabled] : std::as_const(closedControls_)) w->setEnabled(enabled);
    closedControls_.clear();
}

// Undoes the wait of a close that was cancelled. closeWait_ is also the mark that a close is
// running, so resetting it lets the next Close start from the beginning; the controls are restored
// by setClosing(false).
void MainWindow::stopClosing() {
    if (!closeWait_) return;
    closeWait_->stop();
    closeWait_.reset();
    closeTurns_ = 0;
    // Cleared so that the next close shows its notice even if the text is the same.
    closeNotice_.clear();
    hideNotice();
}

namespace {

// What the devices that owe something would be left with: persistent
// display, or the state 7 that tells their service it has it back.
QString leftNamed(const QStringList& without, const QStringList& noStateSeven) {
    // An empty list adds no part. With A and B in the first and C in the second, the result is "A,
    // B would stay without Persistent Display Emulation; C would not have state 7"; the caller
    // adds the full stop.
    QStringList parts;
    if (!without.isEmpty())
        parts << without.join(QStringLiteral(", ")) +
                     QStringLiteral(" would stay without Persistent Display Emulation");
    if (!noStateSeven.isEmpty())
        parts << noStateSeven.join(QStringLiteral(", ")) + QStringLiteral(" would not have state 7");
    return parts.join(QStringLiteral("; "));
}

}  // namespace

// The last step of each way out: logs what the devices are left with, stops the ticker and ends
// the program. It waits for nothing, so the decision to wait is made before the call.
void MainWindow::endNow(const char* why) {
    using Debt = wizardengine::WizardEngine::DisplayDebt;
    QStringList without;
    QStringList noStateSeven;
    // A device that lacks only state 7 already has its display back; the other debts mean it is
    // still without it.
    for (const auto& d : engine_->persistentDisplayDebts())
        (d.debt == Debt::StateSeven ? noStateSeven : without) << d.device;
    if (without.isEmpty() && noStateSeven.isEmpty())
        qInfo("%s: the program ends", why);
    else if (noStateSeven.isEmpty())
        qWarning("%s: the program ends, %s stay without Persistent Display Emulation", why,
                 qPrintable(without.join(QStringLiteral(", "))));
    else
        qWarning("%s: the program ends, %s", why, qPrintable(leftNamed(without, noStateSeven)));
    // Stopped but not destroyed, because this also runs inside the ticker's own callback.
    // closeWait_ stays set, so the close still counts as running.
    if (closeWait_) closeWait_->stop();
    onSystrayExit();
}

// The first call starts the release and the ticker; calls during the wait change or cut it.
// closeTurns_ is 0 until the first tick has found something to wait for, which is how the
// release's first second is told from the longer wait.
void MainWindow::endReleasing(bool waitForReboots) {
    if (closeWait_) {
        if (!waitForReboots) {
            // A signal (a log-out, a shutdown) waits for nobody: inside the
            // release's first second it ends with that second.
            waitForReboots_ = false;
            // Past the first second the end comes now. Before it, clearing waitForReboots_ is
            // enough: the next tick finds no reason to wait and ends.
            if (closeTurns_ > 0) endNow("Signal during the close's wait");
            return;
        }
        // Close again cuts only the wait for rebooting devices, never the
        // release's first second.
        if (closeTurns_ == 0) return;
        endNow("Close again");
        return;
    }
    // The devices get the end of the configuration; the link's close flush
    // runs in the event loop during the wait, then the program ends.
    engine_->closeConfiguration();
    closeTurns_ = 0;
    waitForReboots_ = waitForReboots;
    closeNotice_.clear();
    closeWait_ = wizardtime::timers().makeTicker();
    // One tick a second makes closeTurns_ a count of seconds waited, and kRebootWaitTurns the
    // bound on that count. The program never ends before the first tick unless another call ends
    // it.
    closeWait_->start(std::chrono::milliseconds(1000), [this] {
        // What Close owes: devices sent the order to leave persistent
        // display and not yet back in it with state 7 taken. Nothing else
        // is waited for: a silent device's release commands are not owed to
        // anyone, and a device never sent the order keeps it.
        const QStringList left = engine_->owedPersistentDisplay();
        // False after a signal or once the bound is reached; the tick then ends the program even
        // if devices still owe something.
        const bool waiting = waitForReboots_ && closeTurns_ < kRebootWaitTurns;
        if (waiting && !left.isEmpty()) {
            if (closeTurns_ == 0)
                qInfo("Close waits for %s to have Persistent Display Emulation back",
                      qPrintable(left.join(QStringLiteral(", "))));
            using Debt = wizardengine::WizardEngine::DisplayDebt;
            // Devices are grouped by what they still owe, so the notice has one line per kind of
            // debt and names the devices in it together.
            QMap<Debt, QStringList> named;
            for (const auto& d : engine_->persistentDisplayDebts()) named[d.debt] << d.device;
            QStringList lines;
            if (!named[Debt::Rebooting].isEmpty())
                lines << named[Debt::Rebooting].join(QStringLiteral(", ")) +
                             QStringLiteral(" rebooting: the wizard closes once Persistent Display Emulation is back "
                                            "on.");
            if (!named[Debt::GivingBack].isEmpty())
                lines << QStringLiteral("Persistent Display Emulation is being given back to ") +
                             named[Debt::GivingBack].join(QStringLiteral(", ")) +
                             QStringLiteral(": the wizard closes once it is taken.");
            if (!named[Debt::StateSeven].isEmpty())
                lines << named[Debt::StateSeven].join(QStringLiteral(", ")) +
                             QStringLiteral(" back in Persistent Display Emulation: the wizard closes once it takes "
                                            "state 7.");
            const QString text = lines.join(QLatin1Char('\n')) + QStringLiteral("\nClose again to leave now: ") +
                                 leftNamed(named[Debt::Rebooting] + named[Debt::GivingBack], named[Debt::StateSeven]) +
                                 QStringLiteral(".");
            // Shown again only when the text changes: a notice the operator has dismissed with OK
            // does not come back each second, but news about a device brings it up.
            if (text != closeNotice_) showNotice(text);
            closeNotice_ = text;
            ++closeTurns_;
            return;
        }
        // The reason goes to the log. "Close" means that nothing is owed, "Close waited its bound"
        // that the count ran out, and "Signal" that no wait was allowed.
        endNow(!waitForReboots_ ? "Signal" : waiting ? "Close" : "Close waited its bound");
    });
}

// close() ends in closeEvent(), which hides the window, so this button sends the wizard to the
// tray while the engine goes on.
void MainWindow::on_minimizeButton_clicked() { close(); }

void MainWindow::showApplicationEvent() { showNormal(); }

// The tray's Exit ends the program: its event loop quits, main() ends it.
void MainWindow::onSystrayExit() {
    qInfo("exit button pressed from systray menu");
    // This hides the window; the end itself comes from the hook, whose 0 is the exit code.
    close();
    if (windowHooks().endProgram) windowHooks().endProgram(0);
}

void MainWindow::screenChanged(const QRect&) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    const WindowGeometry g = screenChangeGeometry(available);
    // The limits are set before the window is shown anew, so it takes its size from the new screen
    // and not from the old bounds.
    setMinimumSize(g.minimum);
    setMaximumSize(g.maximum);
    move(g.topLeft);
    showFullScreen();
    // Placed again with size() read after showFullScreen(), since the position worked out before
    // may not fit the size the window has now.
    move(centredIn(available, size()));
}

// The window goes to the tray; only Exit ends the program.
void MainWindow::closeEvent(QCloseEvent* event) {
    qInfo("close event");
    hide();
    // An accepted close event would close the window for good in Qt's eyes; ignored, it stays
    // hidden and showApplicationEvent() can bring it back.
    event->ignore();
}

// The window is moved by hand: a left press notes the grabbed point in window coordinates, moves
// shift the window, and the release ends the drag.
void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        dragPosition = event->position().toPoint();
    }
}

// The grabbed point stays under the pointer.
void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    // With the window at (100,100), grabbed at (10,5) and the pointer now at (14,8) inside it, the
    // window moves by (4,3) to (104,103). dragPosition stays as it is, because the grabbed point
    // is under the pointer again. The dragging flag keeps out moves whose press this window did
    // not get.
    if ((event->buttons() & Qt::LeftButton) && dragging) move(pos() + event->position().toPoint() - dragPosition);
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging = false;
}
