/*
 * Draws a diagram link with a pen kept in its own fields instead of the base item's. Hover events
 * flip a flag and ask for a repaint, and drawingPen adds the extra pixel from that flag at paint
 * time. The outline comes from the path and a fixed stroke width, so neither a new pen nor
 * hovering changes the item's geometry.
 */
#include "FailoverPariedLine.h"

#include <QPainter>
#include <QPainterPathStroker>

FailoverPariedLine::FailoverPariedLine(const QPainterPath& path, QGraphicsPathItem* parent)
    : QGraphicsPathItem(path, parent) {
    setAcceptHoverEvents(true);
}

void FailoverPariedLine::setPen(QPen pen) {
    colour_ = pen.color();
    width_ = pen.width();
    style_ = pen.style();
    update();
}

QPen FailoverPariedLine::drawingPen() const {
    return QPen(QBrush(colour_, Qt::SolidPattern), width_ + (hovered_ ? 1 : 0), style_, Qt::SquareCap, Qt::BevelJoin);
}

QRectF FailoverPariedLine::boundingRect() const { return shape().boundingRect(); }

QPainterPath FailoverPariedLine::shape() const {
    // The hover and hit area, wide enough for the hovered stroke of the
    // widths the page uses.
    QPainterPathStroker stroker;
    // Reaches 1.5 to each side of the path; a pen of width 1 needs 1 when hovered.
    stroker.setWidth(3.0);
    return stroker.createStroke(path());
}

void FailoverPariedLine::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
    painter->setPen(drawingPen());
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(path());
}

void FailoverPariedLine::hoverEnterEvent(QGraphicsSceneHoverEvent* event) {
    QGraphicsPathItem::hoverEnterEvent(event);
    hovered_ = true;
    update();
}

void FailoverPariedLine::hoverLeaveEvent(QGraphicsSceneHoverEvent* event) {
    QGraphicsPathItem::hoverLeaveEvent(event);
    hovered_ = false;
    update();
}
