// How the pages' row tables are set up: their own header, model and
// delegate, whole rows selected (several at once), every edit trigger, the
// pointer followed so a delegate can light the row under it.
#pragma once

class QAbstractItemDelegate;
class QAbstractItemModel;
class QHeaderView;
class QTableView;

void setUpPageTable(QTableView* table, QHeaderView* header, QAbstractItemModel* model,
                    QAbstractItemDelegate* delegate, bool showGrid = false);

class QLabel;
class QString;

// A line under the table saying that a (hand-edited) list holds more than
// the page watches; shown only when `entriesNotWatched` is above 0.
QLabel* addListLimitNote(QTableView* table, const QString& text, int entriesNotWatched);
