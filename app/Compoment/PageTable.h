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
