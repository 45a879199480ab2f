// Paints the kit combo box's list: the current entry blue with a check mark
// at its right, the entry under the pointer white on blue.
#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

class CustomItemDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit CustomItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    bool isCurrent(const QModelIndex& index) const;

    QPixmap check_;
};
