#include "MainWindow.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHeaderView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include "Form2.h"
#include "KYBDiscoveryModel.h"
#include "WizardController.h"
#include "XMLReadWriteController.h"
#include "saved_names.h"
#include "ui_MainWindow.h"
#include "window_hooks.h"

using namespace wizardengine;

namespace {

QString deviceName(const KYBData& k) {
    if (!k.systemName.isEmpty()) return k.systemName;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(k.ip >> 24)
        .arg((k.ip >> 16) & 0xff)
        .arg((k.ip >> 8) & 0xff)
        .arg(k.ip & 0xff);
}

const char* kStepDone = "background-color:#248DFF;border-radius:15px;";
const char* kStepCurrent = "border:2px solid #248DFF;border-radius:15px;";
const char* kStepLater = "border:2px solid #666666;border-radius:15px;";

}  // namespace

MainWindow* MainWindow::getInst() {
    static MainWindow* window = new MainWindow;
    return window;
}

MainWindow::MainWindow(QWidget* parent, wizardengine::WizardIntervals intervals, multicast::MulticastMessageController* listener,
                       WizardController* controller)
    : QMainWindow(parent), ui(std::make_unique<Ui::MainWindow>()) {
    ui->setupUi(this);
    notice_ = new QMessageBox(QMessageBox::Information, QString(), QString(), QMessageBox::Ok, this);
    notice_->setModal(false);
    primaryScene_ = new QGraphicsScene(this);
    secondaryScene_ = new QGraphicsScene(this);
    topologyScene = new QGraphicsScene(this);
    ui->graphicsViewPrimaryAnnimation->setScene(primaryScene_);
    ui->graphicsViewSecondaryAnnimation->setScene(secondaryScene_);
    ui->graphicsView->setScene(topologyScene);
    setStepper(Stepper::Start);

    engine_ = std::make_unique<WizardEngine>(this, intervals, listener, controller);
    auto* model = (controller ? controller : WizardController::getInst())->getKybdiscoverymodel();
    ui->tableViewKYBDiscovery->setModel(model);
    connect(model, &KYBDiscoveryModel::updateTopologyDiagram, this,
            [this](const QList<KYBData>& ticked) { engine_->selectDevices(ticked); });

    data::XMLReadWriteController::Inst()->readXML(XMLFileType::SAVED_TOPOLOGY);
    imageList = data::XMLReadWriteController::Inst()->getImagedatalist();
    loadImageData();
    engine_->start();
}

MainWindow::~MainWindow() {
    // The engine talks to the view while it stops.
    engine_.reset();
}

// ---- the engine's view --------------------------------------------------

void MainWindow::showPage(Page page) {
    QWidget* pages[] = {ui->pageDiscover, ui->pagePrimaryConfigure, ui->pageFailOverConfigure, ui->pageSummary};
    ui->stackedWidget->setCurrentWidget(pages[static_cast<int>(page)]);
}

void MainWindow::setStepper(Stepper step) {
    QLabel* icons[] = {ui->kybdiscoveryIcon, ui->configureHDMIPorticon, ui->configureFailoverLabel,
                       ui->PairFailovericon};
    const int reached = static_cast<int>(step);
    for (int i = 0; i < 4; ++i)
        icons[i]->setStyleSheet(QString::fromLatin1(i < reached ? kStepDone : i == reached ? kStepCurrent : kStepLater));
    QFrame* lines[] = {ui->discoverToPrimaryLine, ui->primaryToFailoverLine, ui->failoverToSummaryLine};
    for (int i = 0; i < 3; ++i)
        lines[i]->setStyleSheet(i < reached ? QStringLiteral("color:#248DFF;") : QStringLiteral("color:#666666;"));
}

void MainWindow::showNotice(const QString& text) {
    notice_->setText(text);
    notice_->show();
}

void MainWindow::hideNotice() { notice_->hide(); }

void MainWindow::setConfirmRowVisible(bool visible) {
    ui->checkBoxConfirmPrimaryConnections->setVisible(visible);
    ui->labelCheckBoxLabel->setVisible(visible);
}

void MainWindow::setConfirmChecked(bool checked) {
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
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->horizontalHeader()->setStretchLastSection(true);
    ui->pushButton_Next->setEnabled(false);
    ui->resetKYBButton->setEnabled(false);
    clearAnimatedDevices();
}

void MainWindow::setAnimation(Animation animation) {
    animation_ = animation;
    animationStep_ = 0;
    if (animation == Animation::Primary) drawDevices(primaryScene_, engine_->configList(), engine_->currentIndex());
}

void MainWindow::animateSec() {
    ++animationStep_;
    drawDevices(secondaryScene_, engine_->configList(), engine_->currentIndex());
}

void MainWindow::clearAnimatedDevices() {
    primaryScene_->clear();
    secondaryScene_->clear();
}

void MainWindow::drawDevices(QGraphicsScene* scene, const QList<KYBData>& devices, int highlighted) {
    scene->clear();
    const qreal width = 190, height = 92, gap = 60;
    for (int i = 0; i < devices.size(); ++i) {
        const qreal x = i * (width + gap);
        auto* box = scene->addRect(x, 0, width, height, QPen(QColor(i == highlighted ? "#248DFF" : "#666666"), 2),
                                   QBrush(QColor("#262626")));
        box->setData(0, deviceName(devices[i]));
        auto* text = scene->addText(deviceName(devices[i]));
        text->setDefaultTextColor(Qt::white);
        text->setPos(x + 10, height / 2 - 12);
        if (devices.size() > 1) {
            const qreal nx = ((i + 1) % devices.size()) * (width + gap);
            scene->addLine(x + width / 2, height, nx + width / 2, height + 40, QPen(QColor("#248DFF"), 2));
        }
    }
}

void MainWindow::drawSummary(const QList<KYBData>& devices) {
    lastDrawn_ = devices;
    drawDevices(topologyScene, devices, -1);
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
        const QStringList parts = pairs[i].split(QLatin1Char('#'));
        QFont font = table->font();
        font.setPointSize(11);
        for (int column : {0, 2}) {
            auto* item = new QTableWidgetItem(parts.value(column == 0 ? 0 : 1));
            item->setTextAlignment(Qt::AlignCenter);
            item->setFont(font);
            table->setItem(i, column, item);
        }
        auto* arrow = new QTableWidgetItem;
        arrow->setIcon(QIcon(QStringLiteral(":/Application_Phase3/resources/tesk-images/Arrow-forward-right.svg")));
        table->setItem(i, 1, arrow);
    }
}

void MainWindow::saveTopologyImage() {
    qInfo("Save Button Pressed");
    const QDateTime now = QDateTime::currentDateTime();
    const QString stamp = now.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char('_') +
                          now.toString(QStringLiteral("hh-mm-ss"));
    const QString name = QStringLiteral("QELD_TOPOLOGY_") + stamp + QStringLiteral(".png");
    const QString path = data::XMLReadWriteController::dataFolder() + QLatin1Char('/') + name;
    if (!ui->graphicsView->grab().save(path)) qInfo("Configuration Not Saved Error");
    const ImageData record{name.toStdString(), path.toStdString(), stamp.toStdString()};
    insertImageInUI(record);
    imageList.append(record);
    data::XMLReadWriteController::Inst()->setImagedatalist(imageList);
    data::XMLReadWriteController::Inst()->writeXML(XMLFileType::SAVED_TOPOLOGY);
}

void MainWindow::showMessageBox(const QString& title, const QString& text) {
    if (windowHooks().warning) windowHooks().warning(title, text);
}

// ---- the saved topology list ------------------------------------------

void MainWindow::addPlaceholder() {
    auto* item = new QListWidgetItem;
    item->setSizeHint(QSize(50, 50));
    ui->listWidget->addItem(item);
    ui->listWidget->setSpacing(10);
    ui->listWidget->setItemWidget(item, new Form2(ImageData{"No saved configurations", "", ""}, false));
}

void MainWindow::loadImageData() {
    auto* list = ui->listWidget;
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
    for (const ImageData& record : std::as_const(imageList)) {
        // Only a picture of ours that is there gets a row.
        if (!saved::recordInFolder(record, folder) || !QFileInfo::exists(QString::fromStdString(record.path)))
            continue;
        insertImageInUI(record);
    }
}

void MainWindow::insertImageInUI(const ImageData& record) {
    auto* list = ui->listWidget;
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
    connect(row, &Form2::renameclicked, this, &MainWindow::onRename, Qt::DirectConnection);
    connect(row, &Form2::deleteclicked, this, [this, item](const QString& name) { onDelete(item, name); },
            Qt::DirectConnection);
}

void MainWindow::onRename(const QString& newName, const std::string& oldName, bool* ok) {
    *ok = false;
    saved::RenameHooks hooks;
    hooks.askOverwrite = [](const QString& fileName) {
        return windowHooks().question &&
               windowHooks().question(
                   QStringLiteral("Saved Topology"),
                   QStringLiteral("A topology named '%1' already exists. Do you want to overwrite it?").arg(fileName));
    };
    if (!saved::renameSaved(imageList, newName, oldName, data::XMLReadWriteController::dataFolder(), hooks)) return;
    data::XMLReadWriteController::Inst()->setImagedatalist(imageList);
    data::XMLReadWriteController::Inst()->writeXML(XMLFileType::SAVED_TOPOLOGY);
    *ok = true;
    QTimer::singleShot(0, this, &MainWindow::loadImageData);
}

void MainWindow::onDelete(QListWidgetItem* item, const QString& name) {
    auto* list = ui->listWidget;
    QWidget* row = list->itemWidget(item);
    delete list->takeItem(list->row(item));
    if (row) row->deleteLater();
    for (qsizetype i = 0; i < imageList.size(); ++i)
        if (imageList[i].name == name.toStdString()) {
            imageList.removeAt(i);
            data::XMLReadWriteController::Inst()->setImagedatalist(imageList);
            data::XMLReadWriteController::Inst()->writeXML(XMLFileType::SAVED_TOPOLOGY);
            break;
        }
    if (imageList.isEmpty()) addPlaceholder();
}

// ---- page actions -------------------------------------------------------

void MainWindow::on_pushButton_Next_clicked() { engine_->clickDiscoveryNext(); }
void MainWindow::on_resetKYBButton_clicked() { engine_->on_resetKYBButton_clicked(); }
void MainWindow::on_checkBoxConfirmPrimaryConnections_stateChanged(int state) {
    engine_->on_checkBoxConfirmPrimaryConnections_stateChanged(state);
}
void MainWindow::on_pushButtonNextOnPrimaryConfig_clicked() { engine_->clickPrimaryNext(); }
void MainWindow::on_primaryStartover_clicked() { engine_->clickStartOver(); }
void MainWindow::on_pushButtonStartFromOverFailover_clicked() { engine_->clickStartOver(); }
void MainWindow::on_pushButtonSummaryStartOver_clicked() { engine_->clickStartOver(); }

void MainWindow::on_closebutton_clicked() {
    // The devices get the end of the configuration; the link's close flush
    // runs in the event loop before the program ends.
    engine_->closeConfiguration();
    QTimer::singleShot(1000, this, [] {
        if (windowHooks().exitNow) windowHooks().exitNow(0);
    });
}

void MainWindow::on_minimizeButton_clicked() { hide(); }

void MainWindow::closeEvent(QCloseEvent* event) {
    hide();
    event->ignore();
}

void MainWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        dragging = true;
        dragPosition = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
}

void MainWindow::mouseMoveEvent(QMouseEvent* event) {
    if (dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - dragPosition);
        event->accept();
    }
}

void MainWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging = false;
}
