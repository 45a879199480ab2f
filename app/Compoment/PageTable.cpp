/*
 * Configures a table view from parts the caller supplies and can add a note below it. The view
 * does not take ownership of the model or the delegate, so the caller keeps both alive.
 */
#include "PageTable.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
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

// The table must already have a parent widget, since its layout is read here.
QLabel* addListLimitNote(QTableView* table, const QString& text, int entriesNotWatched) {
    auto* note = new QLabel(text, table->parentWidget());
    note->setObjectName(QStringLiteral("listLimitNote"));
    note->setWordWrap(true);
    note->setVisible(entriesNotWatched > 0);
    if (auto* column = qobject_cast<QBoxLayout*>(table->parentWidget()->layout())) {
        const int at = column->indexOf(table);
        // A table at index 2 puts the note at 3; one that is not directly in this layout gives -1,
        // and the note goes last.
        column->insertWidget(at < 0 ? column->count() : at + 1, note);
    }
    return note;
}
