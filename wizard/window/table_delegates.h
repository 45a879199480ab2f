// The discovery table's cell painters: the choice box of column 0 and the
// device caption of column 1.
#pragma once

#include <QItemDelegate>

class SelectKYBDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;
    // The box's rectangle for a cell: x 19 to 36 of the view whatever the
    // cell, rows around the cell's middle.
    static QRect boxFor(const QRect& cell);
};

class KYBNameDelegate : public QItemDelegate {
    Q_OBJECT
public:
    using QItemDelegate::QItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override {
        return nullptr;
    }
};
