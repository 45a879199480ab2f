/*
 * Paints one combo box row by hand: the base class draws first, then an opaque fill, the text and
 * the check mark go over it. The row's look depends on whether it is the box's current entry and
 * whether the pointer is on it, with the pointer winning over the current entry's blue text.
 */
#include "CustomItemDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QStyle>

namespace {

const char* const kCheckPicture = ":/resources/images/pre_check.png";

}  // namespace

CustomItemDelegate::CustomItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    if (!check_.load(kCheckPicture)) qWarning().noquote() << "Failed to load check icon:" << kCheckPicture;
}

// The delegate's parent has to be the QComboBox itself; under another parent, or with nothing
// selected (currentIndex -1), no row counts as current.
bool CustomItemDelegate::isCurrent(const QModelIndex& index) const {
    auto* combo = qobject_cast<QComboBox*>(parent());
    if (!combo || combo->currentIndex() < 0) return false;
    return index == combo->model()->index(combo->currentIndex(), 0);
}

void CustomItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QStyleOptionViewItem plain(option);
    plain.state &= ~QStyle::State_HasFocus;
    QStyledItemDelegate::paint(painter, plain, index);

    const bool current = isCurrent(index);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const QColor text(current && !hovered ? "#248DFF" : "#F5F5F5");
    const QColor background(hovered ? "#006CE1" : "#262626");
    const bool shortened = current && !hovered;

    painter->save();
    painter->fillRect(option.rect, background);
    // drawItemText below is given no text role, so it draws with this pen.
    painter->setPen(text);

    QStyleOptionViewItem textOption(option);
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        textOption.palette.setBrush(group, QPalette::Text, text);
        textOption.palette.setBrush(group, QPalette::WindowText, text);
    }
    textOption.rect.setLeft(textOption.rect.left() + 12);
    // Keep the text clear of the check mark, except under the pointer.
    if (shortened && !check_.isNull()) textOption.rect.setRight(textOption.rect.right() - (check_.width() + 8));
    QApplication::style()->drawItemText(painter, textOption.rect, Qt::AlignLeft | Qt::AlignVCenter, textOption.palette,
                                        true, index.data(Qt::DisplayRole).toString());

    if (current && !check_.isNull()) {
        const QRect& r = option.rect;
        // Leaves 8 px at the right: with r.right() at 199 and a 16 px picture, it starts at 199 -
        // 16 - 8 = 175.
        painter->drawPixmap(r.right() - check_.width() - 8, (r.top() + r.bottom()) / 2 - check_.height() / 2, check_);
    }
    painter->restore();
}

QSize CustomItemDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return QStyledItemDelegate::sizeHint(option, index);
}
