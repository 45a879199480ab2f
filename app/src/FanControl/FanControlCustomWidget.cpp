/*
 * Runs the fan control page: a mode box, one tab with a curve table per fan, and Apply and Reset.
 * Requests leave as signals to the task controller, and its answers come back to the got... slots,
 * which fill the tables and move the mode box. Apply is a chain, one supported fan after another,
 * with the mode written at the end. The step count, mode version and fan support are read once
 * while building and steer nearly everything after, so they must be known before the tables are
 * set up.
 */
#include "FanControlCustomWidget.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTableView>

#include "FanControlCustomWidgetForm.h"
#include "FanCtrlEventFilters.h"
#include "FanCtrlTabTableWidget.h"
#include "FanCtrlTableModel.h"
#include "FanCtrlTaskController.h"
#include "TeskToast.h"

FanControlCustomWidget::FanControlCustomWidget(QWidget* parent) : QWidget(parent) { build(nullptr); }

FanControlCustomWidget::FanControlCustomWidget(QWidget* parent, teskapi::TeskApiController* facade) : QWidget(parent) {
    build(facade);
}

FanControlCustomWidget::~FanControlCustomWidget() { delete ui_; }

// The order of the steps matters: the form comes before anything that uses ui_, the tables before
// the controller data that sets them up, and the connections before the first request.
void FanControlCustomWidget::build(teskapi::TeskApiController* facade) {
    registerFanCtrlTypes();
    ui_ = new Ui_FanControlCustomWidget;
    ui_->setupUi(this);
    const QFont titleFont = [] {
        QFont f("Segoe UI", 12);
        f.setWeight(QFont::DemiBold);
        return f;
    }();
    for (QLabel* label : {ui_->TopTitleLabel, ui_->SecondTitleLabel}) {
        label->setFont(titleFont);
        label->setStyleSheet("color:#F5F5F5;");
    }
    ui_->ResetBtn->SetButtonStyle(TeskButton::Basic);
    ui_->tabWidget->tabBar()->setAutoHide(false);

    // A fan's number is also its index in tables_, tabPages_, fanNames_ and the tab bar, so pages
    // must be added in fan order.
    for (int i = 0; i < kFanCount; ++i) {
        QWidget* page = new QWidget;
        page->setObjectName(QString("tab_%1").arg(i));
        auto* layout = new QHBoxLayout(page);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setFont(QFont("Segoe UI", 16));
        page->setStyleSheet("background-color: #262626;");
        auto* table = new FanCtrlTabTableWidget(page);
        layout->addWidget(table);
        tables_.push_back(table);
        connect(table, &FanCtrlTabTableWidget::notifySettingChanged, this,
                &FanControlCustomWidget::receivedSettingChanged);
        ui_->tabWidget->addTab(page, fanNames_[i]);
        tabPages_[i] = page;
    }

    controller_ = facade ? new FanCtrlTaskController(facade, this) : new FanCtrlTaskController(this);
    // Fills the three members that initTableWidgets and the later loops depend on; fanSupport_ is
    // read there as a member, not passed in.
    controller_->getFanCtrlBasicInfo(&stepCount_, &modeVersion_, &fanSupport_);
    initTableWidgets(modeVersion_, stepCount_);
    for (bool s : fanSupport_) supportedFanCount_ += s;

    auto* c = controller_;
    connect(this, &FanControlCustomWidget::commitSingleFanSetting, c, &FanCtrlTaskController::setCurrentSingleFanSetting);
    connect(this, &FanControlCustomWidget::commitCurrentFanMode, c, &FanCtrlTaskController::setCurrentFanMode);
    connect(this, &FanControlCustomWidget::reqFullFanSettings, c, &FanCtrlTaskController::getFullFanSettings);
    connect(this, &FanControlCustomWidget::reqSingleFanSetting, c, &FanCtrlTaskController::getSingleFanSetting);
    connect(this, &FanControlCustomWidget::reqFullFanNsmf, c, &FanCtrlTaskController::getFullFanNsmf);
    connect(this, &FanControlCustomWidget::reqSingleFanNsmf, c, &FanCtrlTaskController::getSingleFanNsmf);
    connect(this, &FanControlCustomWidget::reqCurrentFanMode, c, &FanCtrlTaskController::getCurrentFanMode);
    connect(c, &FanCtrlTaskController::returnCommitSingleFanResult, this, &FanControlCustomWidget::gotCommitSingleFanResult);
    connect(c, &FanCtrlTaskController::returnCommitCurrentFanModeResult, this,
            &FanControlCustomWidget::gotCommitCurrentFanModeResult);
    connect(c, &FanCtrlTaskController::returnRetrievedSingleFanSetting, this,
            &FanControlCustomWidget::gotRetrievedSingleFanSetting);
    connect(c, &FanCtrlTaskController::returnCurrentFullFanSettings, this,
            &FanControlCustomWidget::gotCurrentFullFanSettings);
    connect(c, &FanCtrlTaskController::returnSingleFanNsmf, this, &FanControlCustomWidget::gotRetrievedSingleFanNsmf);
    connect(c, &FanCtrlTaskController::returnFullFanNsmf, this, &FanControlCustomWidget::gotRetrievedFullFanNsmf);
    connect(c, &FanCtrlTaskController::returnCurrentFanMode, this, &FanControlCustomWidget::gotRetrievedCurrentFanMode);
    // Connected while the box is still empty, so filling it later also runs onModeBoxChanged: the
    // first entry added moves the index from -1 to 0.
    connect(ui_->ModeSelectBox, &QComboBox::currentIndexChanged, this, &FanControlCustomWidget::onModeBoxChanged);
    connect(ui_->ModeSelectBox, &QComboBox::currentTextChanged, this, [](const QString&) {});

    ui_->ToastWidget->hide();
    // Sent only after all the connections above, since the answer fills the mode box and would
    // otherwise be lost.
    emit reqCurrentFanMode();

    auto* filter = new FanCtrlEventFilter(this);
    connect(filter, &FanCtrlEventFilter::notifyFilterEvent, this, &FanControlCustomWidget::onEventNotified);
    installEventFilter(filter);
}

// Turns a box index into a board mode. The second mode family starts at 2, so index 3 means mode 3
// in neither list: under FAN_CTRL_MODE_TYPE_1 it is mode 5. An unknown version gives -1.
int FanControlCustomWidget::getFanCtrlMode(int comboIndex) const {
    if (modeVersion_ == FAN_CTRL_MODE_TYPE_0) return comboIndex;
    if (modeVersion_ == FAN_CTRL_MODE_TYPE_1) return comboIndex + 2;
    return -1;
}

// The way back from mode to index. It needs no mode version because the two families, 0 to 1 and 2
// to 6, do not overlap: mode 1 gives index 1, mode 6 gives index 4. Other modes give -1, which
// leaves the box with no selection.
int FanControlCustomWidget::getComboboxFanModeIdx(int fanCtrlMode) {
    if (fanCtrlMode == 0 || fanCtrlMode == 1) return fanCtrlMode;
    if (fanCtrlMode >= 2 && fanCtrlMode <= 6) return fanCtrlMode - 2;
    return -1;
}

void FanControlCustomWidget::applyModeByComboboxIdx(int index) {
    if (index == currentComboIndex_) return;
    // If this moves the box, onModeBoxChanged runs and sends a request whose answer may come back
    // into this method before the call returns. That inner call finds the box already on the
    // index, so no further change is signalled and the nesting ends.
    ui_->ModeSelectBox->setCurrentIndex(index);
    const int mode = getFanCtrlMode(index);
    for (FanCtrlTabTableWidget* table : tables_) table->applyMode(mode);
    // Stored last, so a repeated answer for the same index is dropped at the top without touching
    // the tables again.
    currentComboIndex_ = index;
}

void FanControlCustomWidget::enableBtns(bool enable) {
    ui_->ApplyBtn->setEnabled(enable);
    ui_->ResetBtn->setEnabled(enable);
}

void FanControlCustomWidget::showToast(bool success) {
    if (success) {
        // After a success nothing is left to apply. A failure leaves the buttons as they are, so
        // the operator can try again.
        enableBtns(false);
        TeskToast::showToast(":/resources/images/toast_success.png", "Applied successfully.",
                             "background-color: #1E481F; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                             "#6FC371; border-radius: 4px;",
                             this, -10, 75);
    } else {
        TeskToast::showToast(":/resources/images/toast_error.png", "Failed to Apply.",
                             "background-color: #5A140C; color: #F5F5F5; padding: 12px 0px 0px 50px; border: 1px solid "
                             "#E75B4B; border-radius: 4px;",
                             this, -10, 75);
    }
}

// Rows the model cannot deliver are skipped, so the result may be shorter than stepCount_, and it
// is empty when the table has no model.
std::vector<TrigerPoint> FanControlCustomWidget::tablePoints(int fanNo) const {
    std::vector<TrigerPoint> points;
    FanCtrlTableModel* model = tables_[fanNo]->model();
    for (int row = 0; row < stepCount_; ++row) {
        TrigerPoint p;
        if (model && model->getData(row, &p.temperature, &p.duty)) points.push_back(p);
    }
    return points;
}

// Writes one row per point and leaves rows beyond the end of the curve as they were. The view is
// not refreshed here; callers do that with refreshModel() once the rows are in.
void FanControlCustomWidget::setRows(int fanNo, const std::vector<TrigerPoint>& curve) {
    FanCtrlTableModel* model = tables_[fanNo]->model();
    if (!model) return;
    for (size_t row = 0; row < curve.size(); ++row)
        model->setData(static_cast<int>(row), curve[row].temperature, curve[row].duty);
}

void FanControlCustomWidget::clearRows(int fanNo) {
    FanCtrlTableModel* model = tables_[fanNo]->model();
    if (!model) return;
    for (int row = 0; row < stepCount_; ++row) model->setData(row, 0, 0);
}

// Marks the end of an Apply chain for gotCommitSingleFanResult; -1 means that no fan is supported.
int FanControlCustomWidget::lastSupportedFan() const {
    for (int i = kFanCount - 1; i >= 0; --i)
        if (fanSupport_[i]) return i;
    return -1;
}

// Takes the chain one fan further, writing when commit is set and reading otherwise. With only
// fans 0 and 2 supported, 0 leads to 2, and 2 sends nothing, which ends the chain.
void FanControlCustomWidget::continuteProcessing(int fanNo, bool commit) {
    int next = -1;
    // The lower bound keeps the search inside fanSupport_ when fanNo is negative.
    for (int i = std::max(fanNo + 1, 0); i < kFanCount; ++i) {
        if (fanSupport_[i]) {
            next = i;
            break;
        }
    }
    if (next == -1) return;
    if (commit)
        emit commitSingleFanSetting(next, tablePoints(next));
    else
        emit reqSingleFanSetting(next);
}

void FanControlCustomWidget::initTableWidgets(FanCtrlModeType modeVersion, FanCtrlStepCount steps) {
    for (int i = 0; i < kFanCount; ++i) {
        tables_[i]->initTableWidget(i, modeVersion, steps, fanSupport_[i]);
        connect(tables_[i], &FanCtrlTabTableWidget::notifyReqSingleFanNsmf, this,
                &FanControlCustomWidget::gotNotifyReqSingleFanNsmf);
    }
}

// Fetches the curves that belong to the chosen mode: presets for the fixed modes, the stored
// settings for the last entry of either list. The tables switch mode only when the answer reaches
// applyModeByComboboxIdx.
void FanControlCustomWidget::onModeBoxChanged(int index) {
    const int mode = getFanCtrlMode(index);
    if (modeVersion_ == FAN_CTRL_MODE_TYPE_0) {
        if (mode == 0)
            emit reqFullFanNsmf(0);
        else
            emit reqFullFanSettings();
    } else if (modeVersion_ == FAN_CTRL_MODE_TYPE_1) {
        if (mode >= 2 && mode <= 4)
            emit reqFullFanNsmf(mode);
        else if (mode == 5)
            emit reqFullFanNsmf(2);  // Full Speed shows the Standard curves
        else if (mode == 6)
            emit reqFullFanSettings();
    }
    enableBtns(true);
}

void FanControlCustomWidget::gotRetrievedFullFanNsmf(bool result, int fanCtrlMode,
                                                     std::vector<std::vector<TrigerPoint>> fanSettingVec) {
    for (int i = 0; i < kFanCount; ++i) {
        if (!fanSupport_[i]) continue;
        // A failed read, or an answer with too few curves, shows zeros instead of leaving another
        // mode's curve under the new choice.
        if (result && !fanSettingVec.empty() && i < static_cast<int>(fanSettingVec.size()))
            setRows(i, fanSettingVec[i]);
        else
            clearRows(i);
        tables_[i]->model()->refreshModel();
    }
    int index = getComboboxFanModeIdx(fanCtrlMode);
    // The Standard curves answer a Full Speed choice too: the box stays on
    // the operator's choice, so Apply writes that mode.
    if (fanCtrlMode == 2 && getFanCtrlMode(ui_->ModeSelectBox->currentIndex()) == 5)
        index = ui_->ModeSelectBox->currentIndex();
    applyModeByComboboxIdx(index);
}

// The stored curves belong to the last entry of the box, so this answer also selects it: mode 1 is
// index 1 in the short list, mode 6 is index 4 in the long one.
void FanControlCustomWidget::gotCurrentFullFanSettings(std::map<int, std::vector<TrigerPoint>> fanSetting) {
    for (const auto& [fan, curve] : fanSetting) {
        if (fan < 0 || fan >= kFanCount) continue;
        FanCtrlTableModel* model = tables_[fan]->model();
        // Stops at the shorter of the table and the curve; rows past a short curve keep their
        // values.
        for (int row = 0; row < stepCount_ && row < static_cast<int>(curve.size()); ++row)
            model->setData(row, curve[row].temperature, curve[row].duty);
        model->refreshModel();
    }
    applyModeByComboboxIdx(getComboboxFanModeIdx(modeVersion_ == FAN_CTRL_MODE_TYPE_0 ? 1 : 6));
}

void FanControlCustomWidget::gotRetrievedSingleFanNsmf(bool result, int fanNo, std::vector<TrigerPoint> fanSetting) {
    // No preset for the picked template (the board has none for Full
    // Speed): the rows stay as they were, since zeros would be a curve that
    // stops the fan once applied.
    if (result && fanNo >= 0 && fanNo < kFanCount) {
        setRows(fanNo, fanSetting);
        tables_[fanNo]->model()->refreshModel();
    }
    enableBtns(true);
}

// One link of the read chain: the rows are filled and the next supported fan is asked for. The
// result flag is not looked at, so a fan that reports failure does not stop the chain.
void FanControlCustomWidget::gotRetrievedSingleFanSetting(bool, int fanNo, std::vector<TrigerPoint> fanSetting) {
    if (fanNo >= 0 && fanNo < kFanCount) {
        setRows(fanNo, fanSetting);
        tables_[fanNo]->model()->refreshModel();
    }
    continuteProcessing(fanNo, false);
}

void FanControlCustomWidget::gotNotifyReqSingleFanNsmf(int fanCtrlMode, int fanNo) {
    emit reqSingleFanNsmf(fanCtrlMode, fanNo);
}

void FanControlCustomWidget::receivedSettingChanged() { enableBtns(true); }

void FanControlCustomWidget::gotRetrievedCurrentFanMode(bool, int fanCtrlMode) {
    TeskComboBox* box = ui_->ModeSelectBox;
    // The entries are added once, and the first known mode decides which list is used. Later
    // answers only move the selection.
    if (box->count() == 0) {
        if (fanCtrlMode == 0 || fanCtrlMode == 1) {
            for (int m : {0, 1}) box->addItem(QString::fromLatin1(FanCtrlModeStr[m]));
            modeVersion_ = FAN_CTRL_MODE_TYPE_0;
        } else if (fanCtrlMode >= 2 && fanCtrlMode <= 6) {
            for (int m = 2; m <= 6; ++m) box->addItem(QString::fromLatin1(FanCtrlModeStr[m]));
            modeVersion_ = FAN_CTRL_MODE_TYPE_1;
        }
    }
    applyModeByComboboxIdx(getComboboxFanModeIdx(fanCtrlMode));
    // Must come last: filling or moving the box runs onModeBoxChanged, which enables the buttons,
    // though nothing has been edited by the operator yet.
    enableBtns(false);
}

void FanControlCustomWidget::gotCommitCurrentFanModeResult(bool result) { modeCommitted_ = result; }

void FanControlCustomWidget::on_ApplyBtn_clicked() {
    qInfo() << "Apply button clicked";
    const int mode = getFanCtrlMode(ui_->ModeSelectBox->currentIndex());
    int first = -1;
    for (int i = 0; i < kFanCount && first == -1; ++i)
        if (fanSupport_[i]) first = i;
    // Without a supported fan there is no curve to store, so the mode is all that is written.
    if (first == -1) {
        emit commitCurrentFanMode(mode);
        return;
    }
    // The board switches a fan to manual mode to store its curve, so the
    // chosen mode is written after the curves.
    applyingMode_ = mode;
    // Starts the chain. Each result arrives in gotCommitSingleFanResult, which sends the next fan
    // or calls finishApply, so applyingMode_ has to be set before this emit.
    emit commitSingleFanSetting(first, tablePoints(first));
}

// Also runs when a curve failed: fans stored before it may have put the board in manual mode, so
// the chosen mode is still written, but the toast reports failure.
void FanControlCustomWidget::finishApply(bool curvesCommitted) {
    // The controller answers before the emit returns; a mode the board
    // refused is a failed Apply even with every curve stored.
    modeCommitted_ = false;
    emit commitCurrentFanMode(applyingMode_);
    showToast(curvesCommitted && modeCommitted_);
}

void FanControlCustomWidget::gotCommitSingleFanResult(bool result, int fanNo) {
    // The first failure ends the chain, and the fans after it are not written.
    if (!result) {
        finishApply(false);
        return;
    }
    if (fanNo == lastSupportedFan()) {
        finishApply(true);
        return;
    }
    continuteProcessing(fanNo, true);
}

void FanControlCustomWidget::on_ResetBtn_clicked() {
    qInfo() << "Reset button clicked";
    emit reqFullFanSettings();
    enableBtns(false);
    // Comes after the settings request, whose answer selects the last entry of the box; this
    // answer puts the box back on the mode the board reports and leaves the buttons disabled.
    emit reqCurrentFanMode();
}

void FanControlCustomWidget::onEventNotified(QEvent* event) {
    // The type check is what makes the cast to QResizeEvent below valid.
    if (event->type() != QEvent::Resize) return;
    const int w = static_cast<QResizeEvent*>(event)->size().width();
    // The tabs share the tab widget's width (the page's less its margins;
    // the layout has not resized it yet), the last one taking the rest, so
    // the bar spans the table below it.
    const QMargins margins = layout()->contentsMargins();
    // At least 1, so that the division below cannot be by zero.
    const int tabs = std::max(1, ui_->tabWidget->count());
    const int span = w - margins.left() - margins.right();
    // Integer division drops the remainder, and the last tab takes it up: a span of 1000 over 3
    // tabs gives 333, 333 and 334.
    ui_->tabWidget->setStyleSheet(QString("QTabBar::tab { background-color: #262626;alignment: center;padding-top: "
                                          "5px;padding-bottom: -8px;height: 46px;width: %1px;}"
                                          "QTabBar::tab:last { width: %2px;}")
                                      .arg(span / tabs)
                                      .arg(span - span / tabs * (tabs - 1)));
    for (FanCtrlTabTableWidget* table : tables_)
        if (table->view()) table->view()->setGeometry(0, 0, w - 80, 300);
}
