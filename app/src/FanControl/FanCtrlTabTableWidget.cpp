/*
 * Puts together one fan's curve table from a view, model, header and delegate, and decides when
 * its cells can be edited. The delegate reports the pointer entering or leaving a value cell, and
 * this widget answers by opening or closing a persistent editor there; edits come back as
 * notifySettingChanged. Picking a preset only sends a request with the mode and fan number, and
 * the values have to be put into the model from outside. The table must be built by
 * initTableWidget before the view and model can be used.
 */
#include "FanCtrlTabTableWidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "FanCtrlEventFilters.h"
#include "FanCtrlTableDelegate.h"
#include "FanCtrlTableHeader.h"
#include "FanCtrlTableModel.h"
#include "TeskComboBox.h"
#include "TeskScrollBar.h"

namespace {
const char* const kPlaceholder = "Load Values From ...";
const char* const kTemplateStyle =
    "QComboBox{border: 1px solid #006CE1; border-radius: 16px; color: #FFFFFF; background-color: #006CE1;"
    " padding-left: 12px; font-size: 14px;}"
    "QComboBox:hover{border: 1px solid #248DFF;}"
    "QComboBox:disabled{border: 1px solid #666666; background-color: #666666; color: #CCCCCC;}"
    "QComboBox QLineEdit{background: transparent; color: #FFFFFF; border: none;}"
    "QComboBox::drop-down{border: none; width: 28px;}"
    "QComboBox QAbstractItemView{background-color: #262626; color: #F5F5F5; outline: 0px;}"
    "QComboBox QAbstractItemView::item{height: 40px;}";
}  // namespace

FanCtrlTabTableWidget::FanCtrlTabTableWidget(QWidget* parent) : QWidget(parent) {
    setObjectName("FanCtrlTabTableWidget");
    resize(1136, 300);
    setMinimumSize(1000, 300);
    setWindowTitle("Form");
    // The header gets no parent here; the view takes it over in initTableWidget. Until then the
    // destructor has to delete it itself.
    header_ = new FanCtrlTableHeader(Qt::Horizontal);
    delegate_ = new FanCtrlTableDelegate(this, "FanCtrlTableDelegate");
}

FanCtrlTabTableWidget::~FanCtrlTabTableWidget() {
    // The view holds the header as its child; it goes first, then what it showed.
    if (view_)
        delete view_;
    else
        delete header_;
    // The view owns neither its delegate nor its model, so they are deleted here, after the view
    // that uses them. Deleting the delegate also takes it off this widget's child list, so it is
    // not deleted twice.
    delete delegate_;
    delete model_;
}

void FanCtrlTabTableWidget::initTableWidget(int fanNo, FanCtrlModeType modeVersion, FanCtrlStepCount steps,
                                            bool supported) {
    fanNo_ = fanNo;
    modeVersion_ = modeVersion;
    stepCount_ = steps;
    supported_ = supported;

    view_ = new QTableView(this);
    view_->setObjectName("SettingTable");
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    model_ = new FanCtrlTableModel(steps, 4);
    // The model goes in before the per-column calls below, because a header has no sections to
    // size until it has a model.
    view_->setModel(model_);
    header_->setFixedHeight(40);
    view_->setHorizontalHeader(header_);
    view_->setItemDelegate(delegate_);
    connect(delegate_, &FanCtrlTableDelegate::notifySettingChanged, this, &FanCtrlTabTableWidget::onSettingChanged);
    connect(delegate_, &FanCtrlTableDelegate::notifyEditorMouseOver, this, &FanCtrlTabTableWidget::handleEditorMouseOver);
    connect(delegate_, &FanCtrlTableDelegate::notifyEditorMouseLeave, this,
            &FanCtrlTabTableWidget::handleEditorMouseLeave);

    view_->setFocusPolicy(Qt::NoFocus);
    view_->setSelectionMode(QAbstractItemView::NoSelection);
    // Without tracking, moves arrive only while a button is held, and the delegate's hover
    // handling would not see the pointer pass over a cell.
    view_->setMouseTracking(true);
    view_->setShowGrid(false);
    view_->verticalHeader()->setVisible(false);
    view_->verticalHeader()->setDefaultSectionSize(60);
    for (int c = 0; c < 4; ++c) view_->setColumnWidth(c, columnWidths_[c]);
    // Columns 0 and 3 stay at 780 and 20 pixels and the two value columns share the rest: at the
    // minimum width of 1105 that is 305, or about 152 each before any frame or scroll bar.
    header_->setSectionResizeMode(0, QHeaderView::Fixed);
    header_->setSectionResizeMode(1, QHeaderView::Stretch);
    header_->setSectionResizeMode(2, QHeaderView::Stretch);
    header_->setSectionResizeMode(3, QHeaderView::Fixed);
    header_->setStretchLastSection(false);
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setStyleSheet("background-color: #262626;");
    view_->setMinimumWidth(1105);

    delegate_->setModeStepCount(modeVersion, steps);

    // At 60 pixels a row and 40 for the header, eight points need 520 pixels and four need 280, so
    // only the longer table gets a scroll bar.
    if (steps == FAN_CTRL_STEP_8) {
        scrollBar_ = new TeskScrollBar(Qt::Vertical, view_);
        view_->setVerticalScrollBar(scrollBar_);
        view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else {
        // Hiding the scroll bars does not stop wheel scrolling, so the event is dropped at the
        // viewport, where it arrives first.
        view_->viewport()->installEventFilter(new FanCtrlTableEventFilter(this));
    }

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (modeVersion == FAN_CTRL_MODE_TYPE_1) {
        templateBox_ = new TeskComboBox(this);
        templateBox_->setObjectName("TemplateSelectBox");
        templateBox_->setFixedSize(213, 32);
        templateBox_->setStyleSheet(kTemplateStyle);
        // Item 0 is mode 2 and item 3 is mode 5; onTemplatePicked relies on this offset of 2.
        for (int mode = 2; mode <= 5; ++mode) templateBox_->addItem(QString::fromLatin1(FanCtrlModeStr[mode]));
        templateBox_->setEditable(true);
        // Adding the first item selects it. Clearing that before currentIndexChanged is connected
        // keeps the build from requesting a preset.
        templateBox_->setCurrentIndex(-1);
        templateBox_->lineEdit()->setAlignment(Qt::AlignCenter);
        showPlaceholder();
        auto* filter = new LineEditorEventFilter(this);
        templateBox_->lineEdit()->installEventFilter(filter);
        templateBox_->installEventFilter(filter);
        connect(filter, &LineEditorEventFilter::notifyFilterEvent, this,
                &FanCtrlTabTableWidget::onComboboxLineEditorEvent);
        connect(templateBox_, &QComboBox::currentIndexChanged, this, &FanCtrlTabTableWidget::onTemplatePicked);
        connect(templateBox_, &QComboBox::currentTextChanged, this, [this] { showPlaceholder(); });
        auto* row = new QHBoxLayout;
        row->setContentsMargins(0, 8, 20, 8);
        row->addStretch();
        row->addWidget(templateBox_);
        layout->addLayout(row);
    }
    layout->addWidget(view_);
}

void FanCtrlTabTableWidget::applyMode(int fanCtrlMode) {
    // Mode 0 and the presets 2 to 5 are read-only: mode 4 gives false here, mode 6 gives true.
    const bool manual = !(fanCtrlMode == 0 || (fanCtrlMode >= 2 && fanCtrlMode <= 5));
    const bool editable = manual && supported_;
    // The flag is set before the refresh because the delegate reads it whenever it paints a value
    // cell or loads an editor.
    delegate_->setEdtEnable(editable);
    if (templateBox_) templateBox_->setEnabled(editable);
    if (model_) model_->refreshModel();
}

void FanCtrlTabTableWidget::handleEditorMouseOver(int row, int column) {
    if ((column != 1 && column != 2) || !model_) return;
    view_->openPersistentEditor(model_->index(row, column));
}

void FanCtrlTabTableWidget::handleEditorMouseLeave(int row, int column) {
    if ((column != 1 && column != 2) || !model_) return;
    const QModelIndex index = model_->index(row, column);
    if (view_->isPersistentEditorOpen(index)) view_->closePersistentEditor(index);
}

void FanCtrlTabTableWidget::onSettingChanged() { emit notifySettingChanged(); }

void FanCtrlTabTableWidget::onComboboxLineEditorEvent() {
    // An event filter also runs for a disabled widget, so the enabled state is checked here to
    // keep the list shut outside manual mode.
    if (templateBox_ && templateBox_->isEnabled()) templateBox_->showPopup();
}

void FanCtrlTabTableWidget::wheelEvent(QWheelEvent* event) { event->ignore(); }

void FanCtrlTabTableWidget::onTemplatePicked(int index) {
    // The reset at the end of this method calls it again with -1, and this return ends that second
    // call.
    if (index == -1) return;
    // The item shows the name of the fan control mode index + 2.
    emit notifyReqSingleFanNsmf(index + 2, fanNo_);
    // Clearing the choice lets the same preset be picked twice in a row, as the signal fires only
    // when the index changes. Picking item 1 requests mode 3, then the index goes back to -1.
    templateBox_->setCurrentIndex(-1);
}

// Setting the text raises currentTextChanged, which calls this method again; the comparison stops
// it there. On a box that is already editable, setEditable changes nothing, so the line edit keeps
// its event filter.
void FanCtrlTabTableWidget::showPlaceholder() {
    templateBox_->setEditable(true);
    QLineEdit* edit = templateBox_->lineEdit();
    if (edit->text() != QLatin1String(kPlaceholder)) edit->setText(QString::fromLatin1(kPlaceholder));
    edit->setReadOnly(true);
}
