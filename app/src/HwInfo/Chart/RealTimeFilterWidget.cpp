/*
 * Draws the outlined filter box and turns a click on its icon into FilterClicked. Hover events set
 * hovered_ and ask for a repaint, and paintEvent picks the outline colour from that flag. The
 * labels belong to the widget as Qt children, so the destructor frees just the small struct that
 * points to them.
 */
#include "RealTimeFilterWidget.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSpacerItem>

#include "ClickableLabel.h"

namespace Ui {
class RealTimeFilterWidget {
public:
    QLabel* label;
    ClickableLabel* icon;

    void setupUi(QWidget* form) {
        form->setObjectName("RealTimeFilterWidget");
        form->resize(200, 36);
        form->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        form->setMinimumSize(200, 36);
        auto* layout = new QHBoxLayout(form);
        layout->setSpacing(0);
        layout->setContentsMargins(6, 6, 6, 6);
        label = new QLabel(form);
        label->setObjectName("label");
        icon = new ClickableLabel(form);
        icon->setObjectName("icon");
        icon->setPixmap(QPixmap(":/resources/images/filter.png"));
        layout->addWidget(label);
        // The expanding spacer takes the row's spare width, which keeps the text and the icon at
        // opposite ends.
        layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        layout->addWidget(icon);
    }
};
}  // namespace Ui

RealTimeFilterWidget::RealTimeFilterWidget(QWidget* parent) : QWidget(parent), ui_(new Ui::RealTimeFilterWidget) {
    ui_->setupUi(this);
    // Without this attribute Qt sends the widget no HoverEnter or HoverLeave, and the outline
    // would keep its pale colour.
    setAttribute(Qt::WA_Hover);
    connect(ui_->icon, &ClickableLabel::clicked, this, &RealTimeFilterWidget::mousePress);
}

RealTimeFilterWidget::~RealTimeFilterWidget() { delete ui_; }

void RealTimeFilterWidget::UpdateDisplayText(const QString& text) { ui_->label->setText(text); }

QString RealTimeFilterWidget::displayText() const { return ui_->label->text(); }

void RealTimeFilterWidget::mousePress() { emit FilterClicked(); }

void RealTimeFilterWidget::hoverEnter() {
    hovered_ = true;
    update();
}

void RealTimeFilterWidget::hoverLeave() {
    hovered_ = false;
    update();
}

// The two hover events end here. The rest must reach QWidget::event, which hands them to their
// handlers, paintEvent among them.
bool RealTimeFilterWidget::event(QEvent* event) {
    switch (event->type()) {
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

void RealTimeFilterWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(hovered_ ? QColor(97, 173, 255) : QColor(245, 245, 245));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset centres the one-pixel pen on whole pixels inside the widget: at 200 by
    // 36 the outline runs from 0.5 to 199.5 across and from 0.5 to 35.5 down.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}
