/*
 * Draws the topology picture in a QGraphicsView: a name and picture per device along the top,
 * displays down the left edge, and two-legged connectors between them. draw() computes the layout,
 * replaces the widgets and scene, then adds connectors for the chosen mode; drawAllConnectors()
 * afterwards reuses that layout and scene. Lists of devices already animated outlive each redraw,
 * so earlier connectors return as still lines while the current one grows.
 */
#include "TopologyDrawing.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>

#include "Form.h"
#include "LineItem.h"
#include "wizard_art.h"

namespace {
// Per leg; the horizontal one waits for the vertical, so a whole connector takes about 1000 ms.
constexpr int kLegMs = 500;

// The view owns these widgets and may delete them first, which nulls the QPointers; such entries
// are skipped, so positions can shift.
template <typename W> QList<W*> alive(const QList<QPointer<W>>& widgets) {
    QList<W*> out;
    for (const auto& w : widgets)
        if (w) out.append(w.data());
    return out;
}
}  // namespace

TopologyDrawing::TopologyDrawing(QObject* parent) : QObject(parent) {}

TopologyDrawing::~TopologyDrawing() { removeWidgets(); }

QList<QLabel*> TopologyDrawing::deviceLabels() const { return alive(labels_); }
QList<Form*> TopologyDrawing::displays() const { return alive(displays_); }

QPen TopologyDrawing::pen(Qt::PenStyle style) {
    QPen p(QBrush(Qt::white), 2.0, style, Qt::FlatCap, Qt::RoundJoin);
    return p;
}

// Deleting a null QPointer's target is harmless. The running lists hold bare leg pointers, so they
// are emptied before the old scene goes.
void TopologyDrawing::removeWidgets() {
    for (const auto& l : std::as_const(labels_)) delete l.data();
    labels_.clear();
    for (const auto& d : std::as_const(displays_)) delete d.data();
    displays_.clear();
    primaryRunning_.clear();
    failoverRunning_.clear();
}

void TopologyDrawing::clearAnimated() {
    primaryAnimated_.clear();
    failoverAnimated_.clear();
}

// An empty device list leaves the previous drawing untouched.
void TopologyDrawing::draw(QGraphicsView* view, Mode mode, const QList<KYBData>& devices, const QString& currentKey) {
    const int n = static_cast<int>(devices.size());
    if (n == 0) return;
    layout_ = layoutTopology(n, view->width(), view->height());
    removeWidgets();
    // The old scene goes with its legs (and their running animations).
    QGraphicsScene* old = view->scene();
    scene_ = new QGraphicsScene(view);
    view->setScene(scene_);
    if (old) old->deleteLater();
    scene_->setSceneRect(0, 0, view->width(), view->height());
    view->fitInView(scene_->sceneRect(), Qt::KeepAspectRatio);

    const auto& l = layout_;
    for (int i = 0; i < n; ++i) {
        auto* name = new QLabel(devices[i].shortLabel, view);
        name->setGeometry(l.deviceLeft[i], 0, l.deviceWidth, l.deviceHeight);
        name->setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
        name->setStyleSheet(QStringLiteral("color:rgb(255,255,245);font: 8pt \"Segoe UI Reg\";"));
        name->show();
        auto* picture = new QLabel(view);
        picture->setGeometry(l.deviceLeft[i], l.deviceHeight, l.deviceWidth, l.deviceHeight);
        if (l.deviceWidth > 0 && l.deviceHeight > 0)
            picture->setPixmap(wizardart::devicePicture().scaled(l.deviceWidth, l.deviceHeight, Qt::IgnoreAspectRatio,
                                                                 Qt::SmoothTransformation));
        picture->setStyleSheet(QStringLiteral("background-color:transparent;font: 8pt \"Segoe UI Reg\";"));
        picture->show();
        // Two labels per device, name first: device i has entries 2i and 2i+1.
        labels_ << name << picture;
        auto* display = new Form(view);
        display->setGeometry(0, l.displayTop[i], l.displayWidth, l.displayHeight);
        display->pubSetTVDisplayImage(devices[i].shortLabel, l.displayHeight, l.displayWidth);
        display->show();
        displays_.append(display);
    }

    // With A already animated and B current, A gets a still line, B grows and C gets none until
    // its turn. Other modes add no connectors here.
    for (int i = 0; i < n && (mode == Mode::Primary || mode == Mode::Failover); ++i) {
        const bool primary = mode == Mode::Primary;
        QList<KYBData>& animated = primary ? primaryAnimated_ : failoverAnimated_;
        const AnimationCoordinates& c = primary ? l.primary[i] : l.failover[i];
        const Qt::PenStyle style = primary ? Qt::SolidLine : Qt::DotLine;
        if (devices[i].key == currentKey) {
            if (!animated.contains(devices[i])) animated.append(devices[i]);
            addAnimated(c, style, primary ? primaryRunning_ : failoverRunning_);
        } else if (animated.contains(devices[i])) {
            addStatic(c, style);
        }
    }
}

void TopologyDrawing::drawAllConnectors() {
    for (const auto& c : std::as_const(layout_.primary)) addStatic(c, Qt::SolidLine);
    for (const auto& c : std::as_const(layout_.failover)) addStatic(c, Qt::DotLine);
}

// From (300,100) to (120,400), the vertical leg runs 300 down at x=300; the horizontal starts at
// (120,400) and runs 180 right to meet it.
void TopologyDrawing::addStatic(const AnimationCoordinates& c, Qt::PenStyle style) {
    if (!scene_) return;
    auto* vertical = new LineItem(0, 0, 0, c.y2 - c.y1);
    vertical->setPen(pen(style));
    vertical->setPos(c.x1, c.y1);
    scene_->addItem(vertical);
    auto* horizontal = new LineItem(0, 0, c.x1 - c.x2, 0);
    horizontal->setPen(pen(style));
    horizontal->setPos(c.x2, c.y2);
    scene_->addItem(horizontal);
}

// The finished handler keeps a reference to running, so pass a member list, never a local one.
void TopologyDrawing::addAnimated(const AnimationCoordinates& c, Qt::PenStyle style, QList<Running>& running) {
    auto* vertical = new LineItem(0, 0, 0, 0);
    vertical->setPen(pen(style));
    vertical->setPos(c.x1, c.y1);
    scene_->addItem(vertical);
    running.append({vertical, c.y2 - c.y1, c.x2 - c.x1});
    // The animation belongs to its leg: a new drawing deletes both.
    auto* grow = new QPropertyAnimation(vertical, "p2", vertical);
    grow->setDuration(kLegMs);
    grow->setStartValue(QPointF(0, 0));
    grow->setEndValue(QPointF(0, c.y2 - c.y1));
    QPointer<QGraphicsScene> scene(scene_);
    connect(grow, &QPropertyAnimation::finished, this, [this, scene, style, &running] {
        // deleteLater() lets an old leg finish after a redraw; without this check it would grow
        // the new drawing's horizontals too early.
        if (scene == scene_) growHorizontalLegs(running, style);
    });
    grow->start();
}

// The first vertical to finish serves every leg in the list; clearing it makes later finishes do
// nothing.
void TopologyDrawing::growHorizontalLegs(QList<Running>& running, Qt::PenStyle style) {
    for (const Running& r : std::as_const(running)) {
        auto* horizontal = new LineItem(0, 0, 0, 0);
        horizontal->setPen(pen(style));
        horizontal->setPos(r.leg->pos() + QPointF(0, r.dy));
        scene_->addItem(horizontal);
        auto* grow = new QPropertyAnimation(horizontal, "p1", horizontal);
        grow->setDuration(kLegMs);
        grow->setStartValue(QPointF(0, 0));
        // dx is signed: from x1=300 to x2=120 it is -180, so the line grows leftwards from the
        // vertical's foot.
        grow->setEndValue(QPointF(r.dx, 0));
        grow->start();
    }
    running.clear();
}
