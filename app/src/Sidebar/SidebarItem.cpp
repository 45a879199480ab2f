/*
 * Builds one sidebar entry, an icon with an optional title, and turns presses and hovering into
 * signals and colours. event() sends a press to mousePress(), which marks the entry selected,
 * emits selectChanged and then sidebarItemClicked with the entry's key. selectChanged is connected
 * to updateStyle(), while the hover handlers call it directly, so the colour comes from the two
 * flags in one place. The owner fills the entry with setMenuItem() and shows it, and clears the
 * selection again through setSelect().
 */
#include "SidebarItem.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>

namespace {
const char* const kHovered = "background-color: #4D4D4D; border-radius: 4px;";
const char* const kSelected = "background-color: #006CE1; border-radius: 4px;";
}  // namespace

void Ui_SidebarItem::setupUi(QWidget* item) {
    if (item->objectName().isEmpty()) item->setObjectName("SidebarItem");
    item->resize(248, 42);
    item->setMinimumSize(56, 42);
    item->setMaximumSize(248, 42);
    horizontalLayout = new QHBoxLayout(item);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName("horizontalLayout");
    // The side margins take 12 px of the 56 px minimum width, which leaves 44 px, the icon label's
    // own minimum.
    horizontalLayout->setContentsMargins(6, 0, 6, 0);
    centerWidget = new QWidget(item);
    centerWidget->setObjectName("centerWidget");
    centerhorizontalLayout = new QHBoxLayout(centerWidget);
    centerhorizontalLayout->setSpacing(0);
    centerhorizontalLayout->setObjectName("centerhorizontalLayout");
    centerhorizontalLayout->setContentsMargins(0, 0, 0, 0);
    sidebarIcon = new QLabel(centerWidget);
    sidebarIcon->setObjectName("sidebarIcon");
    sidebarIcon->setMinimumSize(44, 42);
    sidebarIcon->setAlignment(Qt::AlignCenter);
    sidebarIcon->setPixmap(QPixmap(":/resources/images/monitor.png"));
    centerhorizontalLayout->addWidget(sidebarIcon);
    gap = new QSpacerItem(12, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
    centerhorizontalLayout->addItem(gap);
    sidebarLabel = new QLabel(centerWidget);
    sidebarLabel->setObjectName("sidebarLabel");
    sidebarLabel->setAutoFillBackground(true);
    centerhorizontalLayout->addWidget(sidebarLabel);
    horizontalSpacer = new QSpacerItem(37, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    centerhorizontalLayout->addItem(horizontalSpacer);
    horizontalLayout->addWidget(centerWidget);
}

SidebarItem::SidebarItem(QWidget* parent) : QWidget(parent), ui_(new Ui_SidebarItem) {
    ui_->setupUi(this);
    // Hidden explicitly, so an entry that is never given a menu row and shown stays out of the
    // sidebar.
    hide();
    // Makes Qt send the HoverEnter and HoverLeave events that event() depends on.
    setAttribute(Qt::WA_Hover, true);
    connect(this, &SidebarItem::selectChanged, this, &SidebarItem::updateStyle);
}

// Frees only the struct of pointers; the widgets in it are children of this entry, and Qt deletes
// them.
SidebarItem::~SidebarItem() { delete ui_; }

QLabel* SidebarItem::titleLabel() const { return ui_->sidebarLabel; }
QLabel* SidebarItem::iconLabel() const { return ui_->sidebarIcon; }

void SidebarItem::setMenuItem(SideBarMenuItem& item) {
    QPixmap icon(item.icon);
    // A missing image gives a null pixmap, which is left unscaled. The aspect ratio is kept, so a
    // 48x24 image becomes 24x12.
    if (!icon.isNull()) icon = icon.scaled(iconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ui_->sidebarIcon->setPixmap(icon);
    ui_->sidebarIcon->setAlignment(Qt::AlignCenter);
    ui_->sidebarLabel->setText(item.title);
    key_ = item.key;
    icon_ = item.icon;
    title_ = item.title;
}

void SidebarItem::setSelect(bool selected) {
    selected_ = selected;
    emit selectChanged();
}

bool SidebarItem::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
            mousePress();
            return true;
        case QEvent::HoverEnter:
            hoverEnter();
            return true;
        case QEvent::HoverLeave:
            hoverLeave();
            return true;
        default:
            return QWidget::event(event);
    }
}

// A plain QWidget subclass draws no style-sheet background unless it paints
// the widget primitive itself.
void SidebarItem::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void SidebarItem::mousePress() {
    // A selected entry ignores presses, so a page is not requested twice. An entry that acts as a
    // button must have its selection cleared after each press.
    if (selected_) return;
    selected_ = true;
    emit selectChanged();
    emit sidebarItemClicked(key_);
}

void SidebarItem::hoverEnter() {
    hovered_ = true;
    updateStyle();
}

void SidebarItem::hoverLeave() {
    hovered_ = false;
    updateStyle();
}

void SidebarItem::updateStyle() {
    // Without a title only the icon label is coloured, otherwise the whole entry. The choice
    // follows the text and not the label's visibility, so a collapsed sidebar does not change it.
    QWidget* target = ui_->sidebarLabel->text().isEmpty() ? static_cast<QWidget*>(ui_->sidebarIcon) : this;
    if (hovered_)
        target->setStyleSheet(kHovered);
    else if (selected_)
        target->setStyleSheet(kSelected);
    else
        target->setStyleSheet(QString());
}
