/*
 * Builds the row at the head of a page: a 24 px headline, a stretching gap and an empty area for
 * the page's controls. The Ui_ classes create the child widgets and hold pointers to them, while
 * Qt's parent ownership frees them, so the destructors delete only the holders. HeadWidget sets
 * its outer margin once when constructed and again whenever the layout direction changes.
 */
#include "HeadWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

void Ui_TopLeftWidget::setupUi(QWidget* w) {
    if (w->objectName().isEmpty()) w->setObjectName("TopLeftWidget");
    w->resize(300, 60);
    w->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    w->setMinimumSize(300, 32);
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    headline = new QLabel(w);
    headline->setObjectName("headline");
    headline->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    horizontalLayout->addWidget(headline);
}

TopLeftWidget::TopLeftWidget(QWidget* parent) : QWidget(parent), ui_(new Ui_TopLeftWidget) {
    ui_->setupUi(this);
    ui_->headline->setStyleSheet("font-size: 24px;");
}

TopLeftWidget::~TopLeftWidget() { delete ui_; }

void TopLeftWidget::setHeadLine(const QString& text) { ui_->headline->setText(text); }

QString TopLeftWidget::headLine() const { return ui_->headline->text(); }

TopRightWidget::TopRightWidget(QWidget* parent) : QWidget(parent) {
    resize(360, 32);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // With no layout inside there is no size hint, so this minimum is what reserves room in the
    // row until a page adds its controls.
    setMinimumSize(335, 32);
}

void Ui_HeadWidget::setupUi(QWidget* w) {
    if (w->objectName().isEmpty()) w->setObjectName("HeadWidget");
    w->resize(1280, 32);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    w->setMinimumHeight(32);
    horizontalLayout = new QHBoxLayout(w);
    horizontalLayout->setSpacing(0);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setContentsMargins(0, 0, 40, 0);
    topleft = new TopLeftWidget(w);
    topleft->setObjectName("topleft");
    horizontalLayout->addWidget(topleft);
    // Takes up all spare width, since both neighbours have a fixed size policy, and so pushes the
    // right part to the trailing edge.
    horizontalSpacer = new QSpacerItem(40, 32, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    topright = new TopRightWidget(w);
    topright->setObjectName("topright");
    horizontalLayout->addWidget(topright);
}

HeadWidget::HeadWidget(QWidget* parent) : QWidget(parent), ui_(new Ui_HeadWidget) {
    ui_->setupUi(this);
    // Needed here because a widget created while the application already runs right to left gets
    // no direction change event to correct the margin.
    keepTrailingMargin();
}

// Its 40 px margin is on the trailing side, as the page frame keeps the
// sidebar's room on the leading one (a layout does not mirror margins).
void HeadWidget::keepTrailingMargin() {
    const bool rtl = isRightToLeft();
    ui_->horizontalLayout->setContentsMargins(rtl ? 40 : 0, 0, rtl ? 0 : 40, 0);
}

void HeadWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) keepTrailingMargin();
}

HeadWidget::~HeadWidget() { delete ui_; }

TopLeftWidget* HeadWidget::GetTopLeftWidget() { return ui_->topleft; }

// The returned widget stays owned by this row; callers fill it but must not delete it.
TopRightWidget* HeadWidget::GetTopRightWidget() { return ui_->topright; }
