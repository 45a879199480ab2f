#include "GpioControlCustomWidget.h"

#include <QHeaderView>
#include <QThread>
#include <QtDebug>

#include "GpioControlCustomWidgetForm.h"
#include "GpioCtrlDelegate.h"
#include "GpioCtrlModel.h"
#include "GpioCtrlTableHeader.h"
#include "GpioReaderWorker.h"

namespace {
constexpr int kPollingMs = 500;
constexpr int kRowsWithoutScrollBar = 8;
}  // namespace

GpioControlCustomWidget::GpioControlCustomWidget(QWidget* parent)
    : GpioControlCustomWidget(boardpages::facadeCalls(), parent) {}

GpioControlCustomWidget::GpioControlCustomWidget(boardpages::BoardCalls& calls, QWidget* parent)
    : QWidget(parent), ui_(std::make_unique<Ui_GpioControlCustomWidget>()) {
    model_ = new GpioCtrlModel(calls, this, 8, 3);
    delegate_ = new GpioCtrlDelegate(this);
    header_ = new GpioCtrlTableHeader(Qt::Horizontal, this);
    ui_->setupUi(this);
    QTableView* view = ui_->GpioCtrlTable;
    view->setModel(model_);
    view->setHorizontalHeader(header_);
    view->setItemDelegate(delegate_);

    thread_ = new QThread(this);
    worker_ = new GpioReaderWorker(calls);
    worker_->moveToThread(thread_);
    if (worker_->isWorkerAvailable()) {
        worker_->setGpioIdsToMonitor(model_->GetGpioIdsToMonitor());
        worker_->setPollingInterval(kPollingMs);
        connect(thread_, &QThread::started, worker_, &GpioReaderWorker::startPolling);
        connect(worker_, &GpioReaderWorker::gpioLevelRead, this, &GpioControlCustomWidget::onGpioLevelRead);
        connect(worker_, &GpioReaderWorker::errorOccurred, this, &GpioControlCustomWidget::onWorkerError);
        // Directly: the page may be waiting for the thread on the GUI thread,
        // where a queued quit would never be delivered.
        connect(worker_, &GpioReaderWorker::finished, thread_, &QThread::quit, Qt::DirectConnection);
        // The reader polls a copy of the inputs; a switched direction hands it the new list.
        connect(model_, &GpioCtrlModel::notifyUpdateInOutState, this,
                [this] { worker_->handOverGpioIdsToMonitor(model_->GetGpioIdsToMonitor()); });
        thread_->start();
    }

    view->setSelectionMode(QAbstractItemView::MultiSelection);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setMouseTracking(true);
    view->setShowGrid(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(60);
    view->setColumnWidth(0, 756);
    view->setColumnWidth(1, 200);
    view->setColumnWidth(2, 200);
    header_->setSectionResizeMode(0, QHeaderView::Stretch);
    header_->setSectionResizeMode(1, QHeaderView::Fixed);
    header_->setSectionResizeMode(2, QHeaderView::Fixed);

    for (int row = 0; row < model_->rowCount(); ++row) {
        view->openPersistentEditor(model_->index(row, 1));
        view->openPersistentEditor(model_->index(row, 2));
    }

    // The last row entered stays marked after the pointer leaves the table.
    connect(view, &QAbstractItemView::entered, this, [this, view](const QModelIndex& index) {
        delegate_->setProperty("hoverRow", index.row());
        view->viewport()->update();
    });

    QScrollBar* own = view->verticalScrollBar();
    QScrollBar* side = ui_->GpioCtrlVerticalScrollBar;
    connect(side, &QScrollBar::valueChanged, own, &QScrollBar::setValue);
    connect(own, &QScrollBar::valueChanged, side, &QScrollBar::setValue);
    connect(own, &QScrollBar::rangeChanged, side, &QScrollBar::setRange);
    side->setVisible(model_->rowCount() > kRowsWithoutScrollBar);
}

GpioControlCustomWidget::~GpioControlCustomWidget() {
    stopReader();
    delete ui_->GpioCtrlTable;  // the view first (its header goes with it), then what it shows
    ui_.reset();
    header_ = nullptr;
    delete delegate_;
    delete model_;
    delete worker_;
}

void GpioControlCustomWidget::stopReader() {
    if (!thread_->isRunning()) return;
    worker_->stopPolling();
    // Never cut off: a thread ended inside a board call would leave the
    // library's lock held, and every later board call would hang.
    thread_->wait();
}

void GpioControlCustomWidget::SetGpioReaderEnable(bool enable) {
    if (!worker_->isWorkerAvailable()) return;
    if (!enable) {
        stopReader();
    } else if (!thread_->isRunning()) {
        worker_->rearm();
        thread_->start();
    }
}

bool GpioControlCustomWidget::isReaderRunning() const { return thread_->isRunning(); }

QTableView* GpioControlCustomWidget::table() const { return ui_->GpioCtrlTable; }

QScrollBar* GpioControlCustomWidget::sideScrollBar() const { return ui_->GpioCtrlVerticalScrollBar; }

void GpioControlCustomWidget::UpdateTopTightInOutState() { model_->UpdateInOutState(); }

void GpioControlCustomWidget::onGpioLevelRead(int pinId, uint32_t level) {
    if (pinId == -1) return;
    // Never through setData: a reading queued before the operator made the
    // pin an output would be driven onto it.
    model_->storeReading(pinId, level == 1);
}

void GpioControlCustomWidget::onWorkerError(const QString& message) {
    qWarning().noquote() << "GPIO Reader Error:" << message;
}
