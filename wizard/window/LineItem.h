// A connector leg that a property animation can grow: p1 and p2 move one
// end of the line and keep the other.
#pragma once

#include <QGraphicsLineItem>
#include <QObject>
#include <QPointF>

class LineItem : public QObject, public QGraphicsLineItem {
    Q_OBJECT
    Q_PROPERTY(QPointF p1 READ p1 WRITE setP1)
    Q_PROPERTY(QPointF p2 READ p2 WRITE setP2)
public:
    using QGraphicsLineItem::QGraphicsLineItem;
    QPointF p1() const { return line().p1(); }
    void setP1(const QPointF& p) { setLine(QLineF(p, line().p2())); }
    QPointF p2() const { return line().p2(); }
    void setP2(const QPointF& p) { setLine(QLineF(line().p1(), p)); }
};
