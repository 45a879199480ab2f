/*
 * Builds the page from a table, a model that holds the edits, a delegate that draws and edits
 * cells, and a controller on its own thread that talks to the board. The model's change signal
 * switches Apply and Reset on; Apply sends the weeks out through the model, Reset asks for the
 * stored ones, and the results return to the FromModel slots. Several slots are found by name and
 * signature at run time, by the model, the delegate and the form, so renaming one loses its
 * connection. The destructor stops the thread before it frees the table, delegate and model.
 */
#include "PwrSchCustomWidget.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>

#include "BoardCalls.h"
#include "PageTable.h"
#include "PwrSchCustomWidgetForm.h"
#include "PwrSchDelegate.h"
#include "PwrSchEventFilters.h"
#include "PwrSchModel.h"
#include "PwrSchTableHeader.h"
#include "PwrSchTaskController.h"
#include "TeskToast.h"

namespace {
const char* const kSuccessStyle =
    "background-color: #1E481F; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid #6FC371; "
    "border-radius: 4px;";
const char* const kErrorStyle =
    "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid #E75B4B; "
    "border-radius: 4px;";
const char* const kSuccessIcon = ":/resources/images/toast_success.png";
const char* const kErrorIcon = ":/resources/images/toast_error.png";
}  // namespace

PwrSchCustomWidget::PwrSchCustomWidget(QWidget* parent) : PwrSchCustomWidget(boardpages::facadeCalls(), parent) {}

PwrSchCustomWidget::PwrSchCustomWidget(boardpages::BoardCalls& calls, QWidget* parent) : QWidget(parent) {
    header_ = new PwrSchTableHeader(Qt::Horizontal);
    ui_ = new Ui_PwrSchCustomWidget;
    ui_->setupUi(this);
    ui_->ResetBtn->SetButtonStyle(TeskButton::Basic);

    // Created without a parent, because an object that has one cannot be moved to another thread.
    auto* controller = new PwrSchTaskController(calls);
    controller->moveToThread(&thread_);
    // The page is passed as parent so that the model can find the result slots on it.
    model_ = new PwrSchModel(kPwrSchDays, 3, this, controller);
    delegate_ = new PwrSchDelegate(this, controller);
    // The controller belongs to the worker thread, so it is deleted there as the thread ends, not
    // by the page's destructor.
    connect(&thread_, &QThread::finished, controller, &QObject::deleteLater);
    // Power-on cells are drawn again once the board said whether it schedules power-on.
    connect(controller, &PwrSchTaskController::returnBootupIsSuppoted, this,
            [this] { ui_->PowerScheduleTable->viewport()->update(); });
    thread_.start();

    QTableView* table = ui_->PowerScheduleTable;
    setUpPageTable(table, header_, model_, delegate_);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(60);
    table->setColumnWidth(0, 175);
    table->setColumnWidth(1, 470);
    table->setColumnWidth(2, 470);
    header_->setSectionResizeMode(0, QHeaderView::Stretch);
    header_->setSectionResizeMode(1, QHeaderView::Fixed);
    header_->setSectionResizeMode(2, QHeaderView::Fixed);

    // Whether power-on can be scheduled is asked first: the read counts a
    // power-on week that cannot be read as a failure only where it can.
    emit delegate_->reqPwrSchBootupIsSuppoted();
    // Both requests are queued to the worker in the order they are emitted, so this read finds the
    // power-on answer already kept.
    model_->retrieveSetting();
    enableBtns(false, false);

    connect(table, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // The whole viewport is redrawn, so the row left behind loses its highlight as the new one
        // gains it.
        delegate_->setProperty("hoverRow", index.row());
        ui_->PowerScheduleTable->viewport()->update();
    });
    auto* filter = new PwrSchCustomWidgetEventFilter(this);
    table->viewport()->installEventFilter(filter);
    connect(filter, &PwrSchCustomWidgetEventFilter::notifyFilterEvent, this, &PwrSchCustomWidget::handleRowHovered);
}

PwrSchCustomWidget::~PwrSchCustomWidget() {
    // The worker ends its request first; the controller goes with the thread.
    thread_.quit();
    // A QThread must not be destroyed while it runs, and thread_ is a member, so the destructor
    // blocks until the thread has ended.
    thread_.wait();
    delete ui_->PowerScheduleTable;  // the view with the header, before what it shows
    delete ui_;
    // The delegate and the model are also children of the page; deleting them here takes them off
    // its child list, so they are not deleted twice.
    delete delegate_;
    delete model_;
}

void PwrSchCustomWidget::enableBtns(bool apply, bool reset) {
    ui_->ApplyBtn->setEnabled(apply);
    ui_->ResetBtn->setEnabled(reset);
}

// Success leaves nothing to apply or undo. After a failure the buttons stay as they are, so the
// edits can be sent again.
void PwrSchCustomWidget::showToast(bool success) {
    if (success) {
        enableBtns(false, false);
        TeskToast::showToast(kSuccessIcon, "Applied successfully.", kSuccessStyle, this, -20, 85);
    } else {
        TeskToast::showToast(kErrorIcon, "Failed to Apply.", kErrorStyle, this, -20, 85);
    }
}

void PwrSchCustomWidget::handleEditorMouseOver(int row, int column) {
    // Only the time columns have editors; a cell of (-1, -1), which the delegate gets for a point
    // outside the cells, ends here too.
    if (column != 1 && column != 2) return;
    ui_->PowerScheduleTable->openPersistentEditor(model_->index(row, column));
}

void PwrSchCustomWidget::handleEditorMouseLeave(int row, int column) {
    if (column != 1 && column != 2) return;
    const QModelIndex index = model_->index(row, column);
    if (ui_->PowerScheduleTable->isPersistentEditorOpen(index)) ui_->PowerScheduleTable->closePersistentEditor(index);
}

void PwrSchCustomWidget::gotCommitResultFromModel(bool isSuccess) { showToast(isSuccess); }

void PwrSchCustomWidget::gotRetrieveResultFromModel(bool isSuccess) {
    // Whatever the outcome, the buttons wait for the next edit.
    enableBtns(false, false);
    // The table keeps what it showed for a week that could not be read.
    if (!isSuccess)
        TeskToast::showToast(kErrorIcon, "Failed to read the stored schedule.", kErrorStyle, this, -20, 85);
}

void PwrSchCustomWidget::on_ApplyBtn_clicked() {
    qInfo("Apply button clicked");
    model_->commitSetting();
}

void PwrSchCustomWidget::on_ResetBtn_clicked() {
    qInfo("Reset button clicked");
    // The edits stay on screen until the answer comes, and a week that cannot be read keeps them
    // after it.
    model_->retrieveSetting();
    enableBtns(false, false);
}

void PwrSchCustomWidget::onDataChanged() { enableBtns(true, true); }

void PwrSchCustomWidget::handleRowHovered(QEvent* event) {
    if (!event || event->type() != QEvent::Leave) return;
    // No row has the number -1, so the next paint draws no highlight.
    delegate_->setProperty("hoverRow", -1);
    ui_->PowerScheduleTable->viewport()->update();
}

#ifdef BOARD_EMULATION
#include "ScreenshotRegistry.h"
#include "StackedPageWidget.h"

namespace {
// The walk's picture shows the stored schedule once the first read is in
// (a stand-in page in its place has nothing to wait for).
[[maybe_unused]] const bool registeredShots = shots::registerPage(
    "pwschdule", {.before = {},
                  .ready =
                      [](shots::ShotContext& c) {
                          // A missing page counts as ready, and so does one whose first read
                          // failed, since hasReadResult is true for it as well.
                          auto* page = c.pages ? c.pages->findChild<PwrSchCustomWidget*>() : nullptr;
                          return !page || page->model()->hasReadResult();
                      },
                  .waitMs = 5000,
                  .variants = {}});
}  // namespace
#endif
