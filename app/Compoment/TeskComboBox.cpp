/*
 * Builds a combo box with its own list view and delegate, and watches the hover events of both box
 * and list through one event filter. Entering the box gives it the focus; leaving the open list
 * while the box lacks the focus closes the popup.
 */
#include "TeskComboBox.h"

#include <QEvent>
#include <QListView>

#include "CustomItemDelegate.h"

TeskComboBox::TeskComboBox(QWidget* parent) : QComboBox(parent) {
    setObjectName("TeskComboBox");
    setFocusPolicy(Qt::StrongFocus);
    setStyleSheet(
        "QComboBox{ border: 1px solid #CCCCCC; border-radius: 4px; padding: 4px 4px 4px 12px; color: #F5F5F5; "
        "font-size: 14px; font:Segoe UI ;background-color: transparent;}"
        "QComboBox::hover{ border: 1px solid #248DFF; border-radius: 4px;}"
        "QComboBox::drop-down{image: url(:/resources/images/expand.png); padding: 3px 3px 0px 0px; background: "
        "transparent; width: 24px; height: 24px }"
        "QComboBox::drop-down:disabled{image: url(:/resources/images/expand2.png);}"
        "QComboBox::disabled{ border: 1px solid #666666; color: #666666; font-size: 14px; font:Segoe UI ; "
        "border-radius: 4px;}"
        // No "overflow": style sheets have no such property, and Qt warned of
        // it for every box (the power schedule paints one per cell).
        "QComboBox QAbstractItemView{ background-color: transparent; color:#F5F5F5; border: 1px solid #4D4D4D; "
        "border-radius: 4px; selection-background-color: #006CE1; font-size: 14px; font:Segoe UI ;}"
        "QComboBox QAbstractItemView::item{ height:40px; padding: 1px 20px 1px 6px;background-color: transparent;}"
        "QComboBox QAbstractItemView::item:hover { color: #F5F5F5; background-color: #006CE1;}");
    // Created before the filters are installed, because eventFilter compares against listView_.
    listView_ = new QListView(this);
    listView_->setObjectName("TeskComboBoxListView");
    setView(listView_);
    // The box filters its own events, so eventFilter sees them before QComboBox::event does.
    installEventFilter(this);
    listView_->installEventFilter(this);
    // The box must be the delegate's parent: CustomItemDelegate::isCurrent casts that parent back
    // to QComboBox to find the current entry.
    listView_->setItemDelegate(new CustomItemDelegate(this));
}

bool TeskComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == this && event->type() == QEvent::HoverEnter && !hasFocus()) {
        setFocus(Qt::MouseFocusReason);
    } else if (watched == listView_ && event->type() == QEvent::HoverLeave && !hasFocus() && listView_->isVisible()) {
        hidePopup();
    }
    // Hover events are passed on even after being acted on, so normal handling still follows.
    return QComboBox::eventFilter(watched, event);
}
