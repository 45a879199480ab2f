// A link of the failover diagram: a path drawn with a recorded pen, one
// pixel wider while the pointer rests on it.
#pragma once

#include <QColor>
#include <QGraphicsPathItem>
#include <QPen>

class FailoverPariedLine : public QGraphicsPathItem {
public:
    explicit FailoverPariedLine(const QPainterPath& path, QGraphicsPathItem* parent = nullptr);

    // Records colour, width and style for drawing (the item's own pen is
    // left alone).
    void setPen(QPen pen);

    QColor colour() const { return colour_; }
    int width() const { return width_; }
    Qt::PenStyle style() const { return style_; }
    bool hovered() const { return hovered_; }
    // The pen a paint uses now.
    QPen drawingPen() const;

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

protected:
    void hoverEnterEvent(QGraphicsSceneHoverEvent* event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent* event) override;

private:
    Qt::PenStyle style_ = Qt::SolidLine;
    QColor colour_;
    int width_ = 1;
    bool hovered_ = false;
};
