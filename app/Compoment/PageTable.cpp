#include "PageTable.h"

#include <QHeaderView>
#include <QTableView>

void setUpPageTable(QTableView* table, QHeaderView* header, QAbstractItemModel* model,
                    QAbstractItemDelegate* delegate, bool showGrid) {
    table->setHorizontalHeader(header);
    table->setModel(model);
    table->setItemDelegate(delegate);
    table->setFocusPolicy(Qt::WheelFocus);
    table->setSelectionMode(QAbstractItemView::MultiSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setMouseTracking(true);
    table->setShowGrid(showGrid);
}
