/*
 * Lays out the set-up picture at fixed coordinates, with no layout manager, so moving one piece
 * means adjusting its caption and connectors by hand. Small local helpers create the labels and
 * connectors as children of the widget, which then owns them. A connector is a transparent
 * rectangle that paints just the edges it was given, so two neighbouring edges make an elbow.
 */
#include "PlayerFailOverSetupWidget.h"

#include <QLabel>
#include <QPainter>

PlayerFailoverLine::PlayerFailoverLine(QWidget* parent) : QWidget(parent) {}

void PlayerFailoverLine::setEdge(Qt::Edges edges) { edges_ |= edges; }

void PlayerFailoverLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(QColor(0, 108, 225), 2.0, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
    // The last pixel inside the widget is at w - 1 and h - 1; a line at w or h would start outside
    // it.
    const int w = width(), h = height();
    if (edges_ & Qt::TopEdge) painter.drawLine(0, 0, w - 1, 0);
    if (edges_ & Qt::LeftEdge) painter.drawLine(0, 0, 0, h - 1);
    if (edges_ & Qt::BottomEdge) painter.drawLine(0, h - 1, w - 1, h - 1);
    if (edges_ & Qt::RightEdge) painter.drawLine(w - 1, 0, w - 1, h - 1);
}

PlayerFailOverSetupWidget::PlayerFailOverSetupWidget(QWidget* parent) : QWidget(parent) {
    setMinimumSize(646, 501);
    QFont title("Segoe UI", 13);
    title.setWeight(QFont::DemiBold);
    const QFont caption("Segoe UI", 9);

    auto place = [this](QLabel* label, int x, int y, int w, int h) {
        // The labels are created without a parent, so this is what puts them in the picture and
        // has them deleted with it.
        label->setParent(this);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(x, y, w, h);
    };
    auto pictureLabel = [&](const char* path, int x, int y, int w, int h) {
        auto* label = new QLabel;
        label->setPixmap(QPixmap(path));
        place(label, x, y, w, h);
    };
    auto textLabel = [&](const char* text, const QFont& font, int x, int y, int w, int h) {
        auto* label = new QLabel(text);
        label->setFont(font);
        place(label, x, y, w, h);
    };
    auto connector = [this](Qt::Edges edges, int x, int y, int w, int h) {
        auto* line = new PlayerFailoverLine(this);
        line->setEdge(edges);
        line->setGeometry(x, y, w, h);
    };

    // Connectors first, so the pictures lie over their ends.
    connector(Qt::TopEdge | Qt::LeftEdge, 135, 109, 99, 184);
    // Starts at the router's right side at mid-height (59 + 50 = 109), ends at x 335 + 86 = 421,
    // near the middle of the first device, and drops to 109 + 224 = 333, the top of its picture.
    connector(Qt::TopEdge | Qt::RightEdge, 335, 109, 86, 224);
    // Shares the start and the top line, but runs on to 335 + 204 = 539, the middle of the second
    // device.
    connector(Qt::TopEdge | Qt::RightEdge, 335, 109, 204, 224);
    pictureLabel(":/resources/images/router.png", 234, 59, 100, 100);
    textLabel("Router", title, 234, 167, 100, 22);
    pictureLabel(":/resources/images/laptop.png", 77, 293, 120, 100);
    textLabel("Host PC", title, 55, 401, 163, 20);
    textLabel("Configuration Tool", caption, 40, 425, 200, 20);
    pictureLabel(":/resources/images/kyb.png", 370, 333, 99, 60);
    pictureLabel(":/resources/images/kyb.png", 490, 333, 99, 60);
    textLabel("Target KYBs", title, 343, 401, 274, 22);
    textLabel("TESK Korv Suite", caption, 343, 425, 274, 22);
}
