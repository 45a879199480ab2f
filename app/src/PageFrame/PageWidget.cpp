/*
 * Stacks the common page frame from top to bottom: a control row, a fixed 20 px gap, a second head
 * row and a free area for the page's content. Pages reach these parts through the getters, and the
 * frame keeps ownership. A margin on the leading side leaves room for the sidebar and is renewed
 * when the layout direction changes.
 */
#include "PageWidget.h"

#include <QEvent>
#include <QVBoxLayout>

void Ui_PageWidget::setupUi(QWidget* w) {
    if (w->objectName().isEmpty()) w->setObjectName("PageWidget");
    w->resize(400, 300);
    verticalLayout = new QVBoxLayout(w);
    verticalLayout->setSpacing(0);
    verticalLayout->setObjectName("verticalLayout");
    verticalLayout->setContentsMargins(84, 0, 0, 0);
    headCtrlWidget = new HeadWidget(w);
    headCtrlWidget->setObjectName("headCtrlWidget");
    verticalLayout->addWidget(headCtrlWidget);
    verticalSpacer = new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed);
    verticalLayout->addItem(verticalSpacer);
    headWidget = new HeadWidget(w);
    headWidget->setObjectName("headWidget");
    verticalLayout->addWidget(headWidget);
    customWidget = new QWidget(w);
    customWidget->setObjectName("customWidget");
    verticalLayout->addWidget(customWidget);
}

PageWidget::PageWidget(QWidget* parent) : QWidget(parent), ui_(new Ui_PageWidget) {
    ui_->setupUi(this);
    keepSidebarRoom();
}

// A layout mirrors its items right to left (-reverse), not its margins: the
// sidebar's room goes to the leading side by hand.
void PageWidget::keepSidebarRoom() {
    const bool rtl = isRightToLeft();
    // The sidebar is 56 px wide, so 84 px leaves a gap of 28 px beside it.
    ui_->verticalLayout->setContentsMargins(rtl ? 0 : 84, 0, rtl ? 84 : 0, 0);
}

void PageWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event can arrive at any time after construction, so the margin is worked out again from
    // the current direction.
    if (event->type() == QEvent::LayoutDirectionChange) keepSidebarRoom();
}

PageWidget::~PageWidget() { delete ui_; }

HeadWidget* PageWidget::GetHeadCtrlWidget() { return ui_->headCtrlWidget; }

HeadWidget* PageWidget::GetHeadWidget() { return ui_->headWidget; }

QWidget* PageWidget::GetCustomWidget() { return ui_->customWidget; }
