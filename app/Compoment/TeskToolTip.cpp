/*
 * Shows a framed box with an arrow on one side and hides it after three seconds. The constructor
 * lays out an arrow strip and a content widget in the order the direction asks for. On each paint,
 * drawTriangle reads where the layout put these two, has toolTipArrow compute the corners and
 * fills both shapes in the dialog itself, behind the transparent children.
 */
#include "TeskToolTip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include "KitClock.h"

// Returns the apex first and then the two ends of the base. drawTriangle relies on this order to
// outline just the two slanted sides.
QPolygon toolTipArrow(TeskToolTip::ArrowDirection direction, const QRect& box, const QRect& arrow) {
    const int ax = arrow.left();
    const int ay = arrow.top();
    if (direction == TeskToolTip::ArrowUp || direction == TeskToolTip::ArrowDown) {
        // Centres the base under the box's middle, shifted by the arrow widget's left edge. For a
        // box from x 0 to 320 and ax 0, g is 160 - 8 = 152 and the apex is (152 + 171) / 2 = 161.
        const int g = (box.left() + box.right()) / 2 - 8 + ax;
        const int apexX = (g + (g + 19)) / 2;
        if (direction == TeskToolTip::ArrowDown) return QPolygon({{apexX, ay + 15}, {g, ay}, {g + 19, ay}});
        return QPolygon({{apexX, ay}, {g, ay + 15}, {g + 19, ay + 15}});
    }
    // The apex height comes from the arrow widget's top, not the box's middle.
    const int apexY = ((ay + 15) + ay) / 2;
    // With ax and ay 0 the corners are (0, 7), (19, 0) and (19, 15); 7 is 15 / 2 rounded down.
    if (direction == TeskToolTip::ArrowLeft) return QPolygon({{ax, apexY}, {ax + 19, ay}, {ax + 19, ay + 15}});
    return QPolygon({{ax + 19, apexY}, {ax, ay}, {ax, ay + 15}});
}

TeskToolTip::TeskToolTip(ArrowDirection direction, QWidget* parent) : QDialog(parent), direction_(direction) {
    // close() deletes the tool tip, so a pointer to it must not be used after that. The timer in
    // showEvent only hides it, which leaves the object alive.
    setAttribute(Qt::WA_DeleteOnClose);

    content_ = new QWidget(this);
    content_->setObjectName("widgetContent");
    // A starting geometry only; the outer layout replaces it when the dialog is laid out.
    content_->setGeometry(0, 16, 321, 201);
    contentOutside_ = new QVBoxLayout(content_);
    contentOutside_->setObjectName("vbox_content_outside");
    contentOutside_->setSpacing(0);
    contentOutside_->setContentsMargins(16, 16, 16, 16);
    contentInside_ = new QVBoxLayout();
    contentInside_->setObjectName("vbox_content_inside");
    contentInside_->setSpacing(8);
    contentOutside_->addLayout(contentInside_);
    contentUserList_ = new QVBoxLayout();
    contentUserList_->setObjectName("vbox_content_userlist");
    contentUserList_->setContentsMargins(0, 0, 0, 0);
    contentInside_->addLayout(contentUserList_);
    titleLabel_ = new QLabel(content_);
    titleLabel_->setObjectName("title");
    titleLabel_->setStyleSheet("background-color: transparent;");
    contentUserList_->addWidget(titleLabel_);

    arrow_ = new QWidget(this);
    arrow_->setObjectName("widgetPolygan");
    arrow_->setGeometry(0, 0, 321, 20);
    arrow_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    arrow_->setMinimumHeight(20);

    switch (direction_) {
        case ArrowUp:
        case ArrowDown:
            outerLayout_ = new QVBoxLayout(this);
            // The triangle covers ay to ay + 15, exactly 16 px. Sideways it covers ax to ax + 19,
            // hence the width of 20 in the other case.
            arrow_->setFixedHeight(16);
            break;
        default:
            outerLayout_ = new QHBoxLayout(this);
            arrow_->setFixedWidth(20);
            break;
    }
    outerLayout_->setSpacing(0);
    outerLayout_->setContentsMargins(0, 0, 0, 0);
    // An arrow pointing up or left sits before the content, one pointing down or right after it.
    const bool arrowFirst = direction_ == ArrowUp || direction_ == ArrowLeft;
    outerLayout_->addWidget(arrowFirst ? arrow_ : content_);
    outerLayout_->addWidget(arrowFirst ? content_ : arrow_);

    setStyleSheet("background-color: transparent;");
    arrow_->setStyleSheet("QWidget#widgetPolygan {background-color: transparent;}");
    content_->setStyleSheet(
        "QWidget#widgetContent {background-color: transparent;border: 1px solid #666666;border-radius: 4px;}");
}

void TeskToolTip::setTitle(QString title) {
    title_ = title;
    titleLabel_->setText(title);
}

void TeskToolTip::setArrowDirection(ArrowDirection direction) { direction_ = direction; }

// Goes below the title. The added layout becomes a child of contentUserList_, so the caller must
// not delete it or add it elsewhere.
void TeskToolTip::setUserDefineList(QBoxLayout* layout) { contentUserList_->addLayout(layout); }

void TeskToolTip::showEvent(QShowEvent* event) {
    // One timer per show: a tool tip shown again keeps the earlier timer.
    KitClock::current().singleShot(3000, this, [this] { hide(); });
    QDialog::showEvent(event);
}

void TeskToolTip::paintEvent(QPaintEvent* event) {
    drawTriangle(direction_);
    event->accept();
}

void TeskToolTip::drawTriangle(ArrowDirection direction) {
    QPainter painter(this);
    // The same grey as the border in content_'s style sheet (102 is hex 66), so that arrow and box
    // read as one outline.
    painter.setPen(QPen(QColor(102, 102, 102), 1, Qt::SolidLine));
    painter.setRenderHint(QPainter::Antialiasing);

    // Both geometries are in the dialog's coordinates, the ones the painter uses, so no mapping is
    // needed.
    const QRect box = content_->frameGeometry();
    const QPolygon arrow = toolTipArrow(direction, box, arrow_->frameGeometry());
    painter.drawLine(arrow[0], arrow[1]);
    painter.drawLine(arrow[0], arrow[2]);

    QPainterPath triangle;
    triangle.addPolygon(QPolygonF(arrow));
    triangle.closeSubpath();
    painter.fillPath(triangle, QColor(38, 38, 38));
    // Gives the box its background, as content_ itself is transparent. Children are painted after
    // their parent, so the border and the labels end up on top.
    painter.fillRect(box, QColor(38, 38, 38));
}
