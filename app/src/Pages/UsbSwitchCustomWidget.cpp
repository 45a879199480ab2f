/*
 * Shows the USB port table, with a model that works through the board calls and its own header,
 * delegate and scroll bar. When the mouse enters a cell, the page stores that row on the delegate
 * and repaints the view. The page itself deletes the view, the model and the delegate, in that
 * order.
 */
#include "UsbSwitchCustomWidget.h"

#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

#include "TeskScrollBar.h"
#include "PageTable.h"
#include "UsbPwrCtrlDelegate.h"
#include "UsbPwrCtrlModel.h"
#include "UsbPwrCtrlTableHeader.h"

UsbSwitchCustomWidget::UsbSwitchCustomWidget(QWidget* parent) : UsbSwitchCustomWidget(boardpages::facadeCalls(), parent) {}

UsbSwitchCustomWidget::UsbSwitchCustomWidget(boardpages::BoardCalls& calls, QWidget* parent) : QWidget(parent) {
    header_ = new UsbPwrCtrlTableHeader(Qt::Horizontal, this);
    delegate_ = new UsbPwrCtrlDelegate();
    model_ = new UsbPwrCtrlModel(calls, 0, 2, nullptr);
    scrollBar_ = new TeskScrollBar(Qt::Vertical, this);

    setObjectName("UsbSwitchCustomWidget");
    setWindowTitle("Form");
    resize(400, 300);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName("verticalLayout");
    layout->setSpacing(0);
    layout->setContentsMargins(0, 32, 40, 0);
    table_ = new QTableView(this);
    table_->setObjectName("usbPortTable");
    layout->addWidget(table_);

    setUpPageTable(table_, header_, model_, delegate_);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(60);
    // The view takes over the scroll bar and deletes it with itself, so the destructor does not
    // touch scrollBar_.
    table_->setVerticalScrollBar(scrollBar_);

    header_->setSectionResizeMode(QHeaderView::Stretch);
    header_->setSectionResizeMode(QHeaderView::Interactive);
    table_->setColumnWidth(0, 600);
    table_->setColumnWidth(1, 120);
    // Has to follow the header-wide calls, which would overwrite modes set for single columns.
    // Column 0 takes the spare width and column 1 stays at 120 pixels.
    header_->setSectionResizeMode(0, QHeaderView::Stretch);
    header_->setSectionResizeMode(1, QHeaderView::Fixed);

    // The last row entered stays marked until another row is entered.
    connect(table_, &QAbstractItemView::entered, this, [this](const QModelIndex& index) {
        // The row travels to the delegate as a dynamic property, so the name must match on both
        // sides.
        delegate_->setProperty("hoverRow", index.row());
        // Setting a property repaints nothing by itself. The whole viewport is updated, so the row
        // left behind is redrawn along with the new one.
        table_->viewport()->update();
    });
}

// The view is gone with the page's children first; then what it used.
UsbSwitchCustomWidget::~UsbSwitchCustomWidget() {
    delete table_;
    table_ = nullptr;
    delete model_;
    delete delegate_;
}
