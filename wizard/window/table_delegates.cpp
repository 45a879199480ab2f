/*
 * Paints two kinds of table cell and turns a mouse release into a changed choice.
 * SelectKYBDelegate reads the choice as a bool from the display role and writes its opposite
 * through the edit role, so the model holds the state and the delegate none. KYBNameDelegate shows
 * the first string of a list.
 */
#include "table_delegates.h"

#include <QEvent>
#include <QPainter>

QRect SelectKYBDelegate::boxFor(const QRect& cell) {
    // QRect's corner points are inclusive, so the box is 18 by 18 pixels. A cell with top 40 and
    // bottom 79 gives m = 59 and rows 51 to 68.
    const int m = cell.top() + (cell.bottom() - cell.top()) / 2;
    return QRect(QPoint(19, m - 8), QPoint(36, m + 9));
}

void SelectKYBDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem copy(option);
    const QRect box = boxFor(option.rect);
    const Qt::ItemFlags flags = index.flags();
    const bool chosen = index.data(Qt::DisplayRole).toBool();
    // A locked device that is already chosen keeps the white box, because it can still be
    // un-chosen.
    if (!(flags & Qt::ItemIsEnabled) && !chosen) {
        painter->fillRect(box, Qt::darkGray);
        for (auto role : {QPalette::Window, QPalette::Highlight, QPalette::Base})
            copy.palette.setColor(QPalette::All, role, Qt::darkGray);
    } else {
        painter->fillRect(box, Qt::white);
        copy.palette.setColor(QPalette::All, QPalette::Highlight, Qt::white);
        copy.palette.setColor(QPalette::All, QPalette::HighlightedText, Qt::white);
    }
    drawBackground(painter, copy, index);
    drawCheck(painter, copy, box, chosen ? Qt::Checked : Qt::Unchecked);
}

bool SelectKYBDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) {
    if (event->type() == QEvent::MouseButtonRelease) {
        // The release position is not looked at: a release anywhere in the cell counts, not just
        // one over the box.
        const bool chosen = index.data(Qt::DisplayRole).toBool();
        // A locked device can still be un-chosen, never chosen.
        if ((index.flags() & Qt::ItemIsEnabled) || chosen) model->setData(index, !chosen, Qt::EditRole);
        event->accept();
    }
    return QItemDelegate::editorEvent(event, model, option, index);
}

void KYBNameDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    drawBackground(painter, option, index);
    const QStringList texts = index.data(Qt::DisplayRole).toStringList();
    const QString text = texts.isEmpty() ? QString() : texts.first();
    QStyleOptionViewItem copy(option);
    // Without this a caption too long for its cell would end in an ellipsis.
    copy.textElideMode = Qt::ElideNone;
    copy.font.setPointSize(10);
    drawDisplay(painter, copy, option.rect, text);
}
