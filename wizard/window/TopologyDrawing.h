// The topology drawing on one of the window's graphics views: device
// labels and pictures along the top, displays down the left, connectors by
// mode, the connector of the device under configuration animated.
#pragma once

#include <QList>
#include <QPointer>
#include <QObject>
#include <QPen>

#include "KYBData.h"
#include "topology_layout.h"

class Form;
class LineItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;

class TopologyDrawing : public QObject {
    Q_OBJECT
public:
    enum class Mode { None, Primary, Failover, Summary };

    explicit TopologyDrawing(QObject* parent = nullptr);
    ~TopologyDrawing() override;

    // Redraws `view` with `devices`; nothing for an empty list (the last
    // drawing stays). `currentKey` names the device under configuration.
    void draw(QGraphicsView* view, Mode mode, const QList<KYBData>& devices, const QString& currentKey);
    // Every primary connector solid and every failover one dotted, static.
    void drawAllConnectors();
    // The devices animated so far on the primary and failover pages.
    void clearAnimated();

    const TopologyLayout& layout() const { return layout_; }
    QGraphicsScene* scene() const { return scene_; }
    // The widgets still there (the window may delete the view, and them
    // with it, before this object).
    QList<QLabel*> deviceLabels() const;
    QList<Form*> displays() const;

private:
    struct Running {
        LineItem* leg;
        int dy, dx;
    };
    void removeWidgets();
    void addStatic(const AnimationCoordinates& c, Qt::PenStyle style);
    void addAnimated(const AnimationCoordinates& c, Qt::PenStyle style, QList<Running>& running);
    void growHorizontalLegs(QList<Running>& running, Qt::PenStyle style);
    static QPen pen(Qt::PenStyle style);

    TopologyLayout layout_;
    QGraphicsScene* scene_ = nullptr;
    QList<QPointer<QLabel>> labels_;
    QList<QPointer<Form>> displays_;
    QList<Running> primaryRunning_, failoverRunning_;
    QList<KYBData> primaryAnimated_, failoverAnimated_;
};
