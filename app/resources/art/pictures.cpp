/*
 * Paints icons, status dots and a backdrop with QPainter instead of loading image files. A static
 * table ties a relative path and a pixel size to a drawing function, and render() makes a
 * transparent image of that size and lets the function paint into it. Most functions wrap the
 * image in a Canvas, whose grid keeps coordinates independent of the pixel size. Pen, brush and
 * transform carry over from one shape to the next, so the order of calls decides both the colours
 * and what covers what.
 */
#include "pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

namespace art {
namespace {

// The application's palette.
const QColor kText(0xF5, 0xF5, 0xF5);
// The values of the accent, grey, red, green and yellow are repeated as literals in the dot
// entries of the table, and those of the accent and kBlue in backdrop(), so a palette change has
// to be made there as well.
const QColor kAccent(0x24, 0x8D, 0xFF);
const QColor kBlue(0x00, 0x6C, 0xE1);
const QColor kBlueDark(0x00, 0x51, 0xA8);
const QColor kHover(0x61, 0xAD, 0xFF);
const QColor kGrey(0x66, 0x66, 0x66);
const QColor kLight(0xCC, 0xCC, 0xCC);
const QColor kPanel(0x26, 0x26, 0x26);
const QColor kRed(0xE7, 0x5B, 0x4B);
const QColor kGreen(0x6F, 0xC3, 0x71);
const QColor kYellow(0xFA, 0xE5, 0x7D);

// A painter over the whole image with a grid of `units` across its width
// and height, so one drawing serves any pixel size.
class Canvas {
public:
    // Pen widths are scaled along with the coordinates: an 84 pixel image on 24 units has 3.5
    // pixels to the unit, so a pen of 1.6 comes out 5.6 pixels wide. The axes scale separately, so
    // a grid whose proportions differ from the image's stretches the drawing. The painter stays
    // active on the image until the Canvas is destroyed.
    explicit Canvas(QImage& image, qreal unitsX = 24, qreal unitsY = 24) : p_(&image) {
        p_.setRenderHint(QPainter::Antialiasing);
        p_.scale(image.width() / unitsX, image.height() / unitsY);
    }
    QPainter& operator*() { return p_; }
    QPainter* operator->() { return &p_; }

    // Clears the brush as well, so closed shapes drawn next are outlines only. A caller that wants
    // outline and filling together sets the brush after this call.
    void stroke(const QColor& c, qreal width = 1.6) {
        QPen pen(c, width);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        p_.setPen(pen);
        p_.setBrush(Qt::NoBrush);
    }
    // Drops the pen, so a shape keeps its exact size instead of growing by half a pen width.
    // Lines, arcs and chevrons drawn after this stay invisible until a pen is set again.
    void fill(const QColor& c) {
        p_.setPen(Qt::NoPen);
        p_.setBrush(c);
    }

private:
    QPainter p_;
};

// Draws an open line from a to d with its corner at b. It uses the current pen, so stroke() has to
// come first.
void chevron(Canvas& c, QPointF a, QPointF b, QPointF d) {
    const QPointF pts[] = {a, b, d};
    c->drawPolyline(pts, 3);
}

// Exclamation mark of shapes, centred at x, from top to bottom.
void exclamation(Canvas& c, qreal x, qreal top, qreal bottom, qreal width) {
    // The bar stops 1.9 dot sizes above the bottom, which leaves a gap of 0.9 dot above the dot.
    // In errorBig() the width 2.4 gives a dot of 2.64: the bar runs from 5.5 to about 13.48 and
    // the dot from 15.86 to 18.5. The caller must have set a fill.
    const qreal dot = width * 1.1;
    c->drawRoundedRect(QRectF(x - width / 2, top, width, (bottom - top) - dot * 1.9), width / 2, width / 2);
    c->drawEllipse(QPointF(x, bottom - dot / 2), dot / 2, dot / 2);
}

void checkMark(Canvas& c, const QColor& colour, qreal width) {
    c.stroke(colour, width);
    chevron(c, {5.5, 12.5}, {10, 17}, {18.5, 7.5});
}

void ellipse2(QImage& img) {
    // The grid equals the pixel size given in the table, so one unit is one pixel here and the
    // ellipse touches all four edges.
    Canvas c(img, 5, 4);
    c.fill(kLight);
    c->drawEllipse(QRectF(0, 0, 5, 4));
}

void file(QImage& img) {
    Canvas c(img);
    c.stroke(kText);
    QPainterPath page;
    page.moveTo(5, 3);
    page.lineTo(14, 3);
    page.lineTo(19, 8);
    page.lineTo(19, 21);
    page.lineTo(5, 21);
    page.closeSubpath();
    c->drawPath(page);
    // The fold of the page corner: it starts and ends on the slanted edge of the outline, so the
    // three lines close into a triangle.
    chevron(c, {14, 3}, {14, 8}, {19, 8});
    c->drawLine(QPointF(8, 13), QPointF(16, 13));
    c->drawLine(QPointF(8, 17), QPointF(16, 17));
}

void line(QImage& img) {
    // A plain painter without scaling or antialiasing keeps the rule exactly one pixel high and
    // sharp. At a height of 24 it fills row 12.
    QPainter p(&img);
    p.fillRect(QRect(0, img.height() / 2, img.width(), 1), kGrey);
}

void link(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.8);
    c->translate(12, 12);
    // With y pointing down, a negative angle turns counter-clockwise, so the chain rises to the
    // right. The two links reach from -9.5 to 0.5 and from -0.5 to 9.5 and so overlap by one unit
    // at the centre.
    c->rotate(-45);
    c->drawRoundedRect(QRectF(-9.5, -3.5, 10, 7), 3.5, 3.5);
    c->drawRoundedRect(QRectF(-0.5, -3.5, 10, 7), 3.5, 3.5);
}

void buzzer(QImage& img) {
    Canvas c(img);
    c.fill(kText);
    QPolygonF cone;
    cone << QPointF(3, 9) << QPointF(7, 9) << QPointF(12, 4) << QPointF(12, 20) << QPointF(7, 15) << QPointF(3, 15);
    c->drawPolygon(cone);
    // The arcs need a pen, which fill() removed for the cone. Qt counts arc angles in sixteenths
    // of a degree, counter-clockwise from three o'clock, so -60 with a span of 120 opens to the
    // right.
    c.stroke(kText);
    c->drawArc(QRectF(10, 8, 6, 8), -60 * 16, 120 * 16);
    c->drawArc(QRectF(9, 4, 12, 16), -60 * 16, 120 * 16);
}

// Draws an arc and puts an arrowhead on its far end, pointing the way the arc was drawn; the sign
// of spanDeg picks the direction. The pen must already be set.
void roundArrow(Canvas& c, QRectF box, int startDeg, int spanDeg) {
    c->drawArc(box, startDeg * 16, spanDeg * 16);
    const qreal end = (startDeg + spanDeg) * std::numbers::pi / 180.0;
    // The sine is subtracted because arc angles run counter-clockwise while y points down. For the
    // box (4, 4, 16, 16), start 100 and span 150, the arc ends at 250 degrees and the tip lies
    // near (9.26, 19.52).
    const QPointF tip(box.center().x() + box.width() / 2 * std::cos(end),
                      box.center().y() - box.height() / 2 * std::sin(end));
    // The direction of travel is a quarter turn ahead of the radius, or behind it for a negative
    // span. `back` points against that direction and `side` across it, so both barbs trail the tip
    // at equal angles.
    const qreal dir = end + (spanDeg > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2);
    const QPointF back(-std::cos(dir) * 3.2, std::sin(dir) * 3.2);
    const QPointF side(std::sin(dir) * 2.6, std::cos(dir) * 2.6);
    chevron(c, tip + back + side, tip, tip + back - side);
}

void failover(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.8);
    // The arcs cover 100 to 250 and 280 to 430 degrees, which is 70 after a full turn. That leaves
    // two gaps of 30 degrees in which the arrowheads stand clear of the other arc.
    roundArrow(c, QRectF(4, 4, 16, 16), 100, 150);
    roundArrow(c, QRectF(4, 4, 16, 16), 280, 150);
}

void fan(QImage& img) {
    Canvas c(img);
    c.fill(kText);
    c->translate(12, 12);
    for (int i = 0; i < 3; ++i) {
        c->drawEllipse(QRectF(-3, -10.5, 6.5, 9));
        // Rotations add up, so each pass draws the same blade 120 degrees further on, and after
        // three the grid is back at its first orientation.
        c->rotate(120);
    }
    // The hub comes last because it must cover the inner ends of the blades, which stop 1.5 units
    // from the centre, inside its radius of 2.2.
    c.fill(kPanel);
    c->drawEllipse(QPointF(0, 0), 2.2, 2.2);
}

// Shared by display() and monitor(). It leaves its outline pen and an empty brush behind, so a
// caller that adds a filled part has to call fill() first.
void monitorShape(Canvas& c, const QColor& colour) {
    c.stroke(colour, 1.6);
    c->drawRoundedRect(QRectF(3, 4, 18, 12), 1.5, 1.5);
    c->drawLine(QPointF(12, 16), QPointF(12, 20));
    c->drawLine(QPointF(8, 20.5), QPointF(16, 20.5));
}

void display(QImage& img) {
    Canvas c(img);
    monitorShape(c, kText);
    c.fill(kAccent);
    c->drawRect(QRectF(5, 6, 14, 8));
}

void handle(QImage& img, const QColor& fill, const QColor& ring, qreal ringWidth) {
    Canvas c(img, 22, 22);
    c->setPen(QPen(ring, ringWidth));
    c->setBrush(fill);
    // The pen straddles the edge of the ellipse, so half its width is taken off the radius. A ring
    // of 2 gives 9 + 1 and a ring of 3 gives 8.5 + 1.5, so the handle is 10 units in radius in
    // every state and does not change size on hover or press.
    c->drawEllipse(QPointF(11, 11), 10 - ringWidth / 2, 10 - ringWidth / 2);
}
void handleNormal(QImage& img) { handle(img, kText, kAccent, 2); }
void handleHover(QImage& img) { handle(img, kText, kHover, 3); }
void handlePress(QImage& img) { handle(img, kText, kBlueDark, 3); }
void handleDisable(QImage& img) { handle(img, kLight, kGrey, 2); }

void hwInfo(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawRoundedRect(QRectF(6, 6, 12, 12), 1.5, 1.5);
    // One value places a pin on each of the four sides, which keeps the chip symmetric about (12,
    // 12).
    for (qreal t : {9.0, 12.0, 15.0}) {
        c->drawLine(QPointF(t, 2.5), QPointF(t, 5));
        c->drawLine(QPointF(t, 19), QPointF(t, 21.5));
        c->drawLine(QPointF(2.5, t), QPointF(5, t));
        c->drawLine(QPointF(19, t), QPointF(21.5, t));
    }
    c.fill(kAccent);
    c->drawRect(QRectF(9.5, 9.5, 5, 5));
}

void failoverLed(QImage& img) {
    Canvas c(img);
    c.fill(kGreen);
    c->drawEllipse(QPointF(12, 13), 4.5, 4.5);
    c.stroke(kText, 1.5);
    c->translate(12, 13);
    for (int i = 0; i < 5; ++i) {
        // The first turn points the ray straight up and the later ones add 45 degrees each, giving
        // -90, -45, 0, 45 and 90. The rays therefore fan out over the right half only.
        c->rotate(i == 0 ? -90 : 45);
        c->drawLine(QPointF(7, 0), QPointF(9.5, 0));
    }
}

void preCheck(QImage& img) {
    Canvas c(img);
    checkMark(c, kAccent, 2.6);
}

void preCheckHover(QImage& img) {
    Canvas c(img);
    c.stroke(kHover, 1.4);
    // preUncheck() uses the same rectangle and pen width, so the two boxes coincide when one
    // picture replaces the other. Change them together.
    c->drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
    checkMark(c, kHover, 2.2);
}

void preUncheck(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.4);
    c->drawRoundedRect(QRectF(2.5, 2.5, 19, 19), 3, 3);
}

void expandIn(QImage& img, const QColor& colour) {
    Canvas c(img);
    c.stroke(colour, 1.8);
    chevron(c, {7, 10}, {12, 15}, {17, 10});
}
void expand(QImage& img) { expandIn(img, kText); }
void expand2(QImage& img) { expandIn(img, kGrey); }

void gear(QImage& img) {
    Canvas c(img);
    c.fill(kText);
    c->translate(12, 12);
    // Eight steps of 45 degrees make a full turn. The teeth begin 5.5 units from the centre, and
    // the ring drawn next covers 4.8 to 7.2, so it joins them without a seam.
    for (int i = 0; i < 8; ++i) {
        c->drawRoundedRect(QRectF(-1.8, -10.5, 3.6, 5), 1, 1);
        c->rotate(45);
    }
    c.stroke(kText, 2.4);
    c->drawEllipse(QPointF(0, 0), 6, 6);
    c.stroke(kText, 1.5);
    c->drawEllipse(QPointF(0, 0), 2.2, 2.2);
}

void info(QImage& img) {
    Canvas c(img);
    c.stroke(kAccent, 1.6);
    c->drawEllipse(QPointF(12, 12), 9.5, 9.5);
    c.fill(kAccent);
    c->drawEllipse(QPointF(12, 7.5), 1.4, 1.4);
    c->drawRoundedRect(QRectF(10.9, 10, 2.2, 8), 1, 1);
}

// Only builds the outline that hdmiOn() and hdmiOff() share; the caller sets the pen.
// drawPolygon() closes it from the last point to the first.
QPolygonF hdmiPort() {
    QPolygonF port;
    port << QPointF(3, 8) << QPointF(21, 8) << QPointF(21, 13) << QPointF(18, 16) << QPointF(6, 16) << QPointF(3, 13);
    return port;
}

void hdmiOn(QImage& img) {
    Canvas c(img);
    c.stroke(kAccent, 1.6);
    c->drawPolygon(hdmiPort());
    c.fill(kAccent);
    c->drawRect(QRectF(7, 11, 10, 2));
}

void hdmiOff(QImage& img) {
    Canvas c(img);
    c.stroke(kGrey, 1.6);
    c->drawPolygon(hdmiPort());
    c.stroke(kRed, 1.8);
    c->drawLine(QPointF(4, 20), QPointF(20, 4));
}

void io(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.7);
    c->drawLine(QPointF(4, 8), QPointF(18, 8));
    chevron(c, {14.5, 4.5}, {18, 8}, {14.5, 11.5});
    c->drawLine(QPointF(20, 16), QPointF(6, 16));
    chevron(c, {9.5, 12.5}, {6, 16}, {9.5, 19.5});
}

void moreVertical(QImage& img) {
    Canvas c(img);
    c.fill(kText);
    for (qreal y : {6.0, 12.0, 18.0}) c->drawEllipse(QPointF(12, y), 1.8, 1.8);
}

void kyb(QImage& img) {
    Canvas c(img, 99, 60);
    // Gradient coordinates are in the grid of the Canvas too. They run from 8 to 52, the top and
    // bottom of the body drawn below, and have to move with it.
    QLinearGradient body(0, 8, 0, 52);
    body.setColorAt(0, QColor(0x4D, 0x4D, 0x4D));
    body.setColorAt(1, kPanel);
    c->setPen(QPen(kLight, 1.5));
    c->setBrush(body);
    c->drawRoundedRect(QRectF(4, 8, 91, 44), 6, 6);
    c.stroke(kGrey, 1.5);
    // Six slots at x = 54, 60 and so on up to 84, inside the body that ends at 95.
    for (int i = 0; i < 6; ++i) c->drawLine(QPointF(54 + i * 6, 18), QPointF(54 + i * 6, 42));
    c.fill(kAccent);
    c->drawEllipse(QPointF(16, 42), 3, 3);
    c.fill(kGreen);
    c->drawEllipse(QPointF(27, 42), 3, 3);
    c.fill(kLight);
    c->drawRoundedRect(QRectF(12, 16, 26, 6), 2, 2);
}

void watchdog(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawEllipse(QPointF(12, 13), 8, 8);
    c->drawLine(QPointF(12, 13), QPointF(12, 8.5));
    c->drawLine(QPointF(12, 13), QPointF(15.5, 15));
    c->drawLine(QPointF(9.5, 2.5), QPointF(14.5, 2.5));
}

void closeCross(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawLine(QPointF(7, 7), QPointF(17, 17));
    c->drawLine(QPointF(17, 7), QPointF(7, 17));
}

void previousPage(QImage& img) {
    Canvas c(img, 16, 14);
    c.stroke(kText, 1.6);
    c->drawLine(QPointF(2, 7), QPointF(14, 7));
    chevron(c, {7.5, 1.5}, {2, 7}, {7.5, 12.5});
}

void appIcon(QImage& img) {
    Canvas c(img, 20, 20);
    c.fill(kBlue);
    c->drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 4, 4);
    c.stroke(kText, 1.4);
    c->drawRoundedRect(QRectF(5, 5, 10, 10), 1, 1);
    for (qreal t : {8.0, 12.0}) {
        c->drawLine(QPointF(t, 2.5), QPointF(t, 5));
        c->drawLine(QPointF(t, 15), QPointF(t, 17.5));
    }
}

void backdrop(QImage& img) {
    // Works in pixels, without a Canvas, so the one pixel grid lines stay thin at any size, while
    // the two gradients follow the width and height of the image.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, img.width(), img.height());
    sky.setColorAt(0, QColor(0x0A, 0x12, 0x20));
    sky.setColorAt(1, QColor(0x00, 0x00, 0x00));
    p.fillRect(img.rect(), sky);
    QRadialGradient glow(img.width() * 0.7, img.height() * 0.35, img.height() * 0.6);
    glow.setColorAt(0, QColor(0x00, 0x6C, 0xE1, 90));
    // The outer stop keeps the same colour with alpha 0, so only the opacity fades. Beyond the
    // radius a gradient goes on with its last stop, so filling the whole rectangle leaves the rest
    // of the sky unchanged.
    glow.setColorAt(1, QColor(0x00, 0x6C, 0xE1, 0));
    p.fillRect(img.rect(), glow);
    p.setPen(QPen(QColor(0x24, 0x8D, 0xFF, 40), 1));
    // Lines start at 0 and repeat every 48 pixels. At 1224 by 688 the last column is at 1200 and
    // the last row at 672.
    for (int x = 0; x < img.width(); x += 48) p.drawLine(x, 0, x, img.height());
    for (int y = 0; y < img.height(); y += 48) p.drawLine(0, y, img.width(), y);
}

void badge(QImage& img, const QColor& colour) {
    // This Canvas ends with the function. The toast pictures rely on that, since they open a
    // second one on the same image and Qt allows only one active painter per image.
    Canvas c(img);
    c.fill(colour);
    c->drawEllipse(QPointF(12, 12), 10, 10);
}

void toastError(QImage& img) {
    badge(img, kRed);
    Canvas c(img);
    c.stroke(kText, 2);
    c->drawLine(QPointF(8.5, 8.5), QPointF(15.5, 15.5));
    c->drawLine(QPointF(15.5, 8.5), QPointF(8.5, 15.5));
}

void toastSuccess(QImage& img) {
    badge(img, kGreen);
    Canvas c(img);
    c.stroke(kText, 2);
    chevron(c, {7.5, 12.5}, {10.5, 15.5}, {16.5, 9});
}

void errorBig(QImage& img) {
    Canvas c(img);
    c.fill(kRed);
    c->drawEllipse(QPointF(12, 12), 11, 11);
    c.fill(kText);
    exclamation(c, 12, 5.5, 18.5, 2.4);
}

void powerSchedule(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
    c->drawLine(QPointF(3, 10), QPointF(21, 10));
    c->drawLine(QPointF(8, 3), QPointF(8, 7));
    c->drawLine(QPointF(16, 3), QPointF(16, 7));
    c.fill(kAccent);
    c->drawRect(QRectF(13, 13.5, 4, 4));
}

void checkIcon(QImage& img) {
    Canvas c(img, 18, 12);
    c.stroke(kText, 2.2);
    // The pen reaches 1.1 units past each point, so the lowest corner at 10.5 ends at 11.6, just
    // inside the grid height of 12. A wider pen would be cut off.
    chevron(c, {2, 6}, {7, 10.5}, {16, 1.8});
}

void usb(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawLine(QPointF(12, 3), QPointF(12, 19));
    chevron(c, {12, 15}, {7, 11}, {7, 8});
    chevron(c, {12, 13}, {17, 9}, {17, 7});
    // The filled ends follow the lines so that they cover them: the trunk stops at 19, inside the
    // disc that spans 17.8 to 22.2.
    c.fill(kText);
    c->drawEllipse(QPointF(12, 20), 2.2, 2.2);
    c->drawEllipse(QPointF(7, 7.5), 1.6, 1.6);
    c->drawRect(QRectF(15.5, 4.5, 3, 3));
    QPolygonF head;
    head << QPointF(12, 1.5) << QPointF(14.2, 4.5) << QPointF(9.8, 4.5);
    c->drawPolygon(head);
}

void filter(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    QPolygonF funnel;
    funnel << QPointF(3, 5) << QPointF(21, 5) << QPointF(14, 13) << QPointF(14, 19) << QPointF(10, 21)
           << QPointF(10, 13);
    c->drawPolygon(funnel);
}

void router(QImage& img) {
    Canvas c(img, 100, 100);
    c.stroke(kLight, 3);
    c->drawLine(QPointF(30, 55), QPointF(22, 22));
    c->drawLine(QPointF(70, 55), QPointF(78, 22));
    // Set directly, after stroke(), so that the box keeps its light outline and is filled as well.
    // Drawn after the antennas, it hides the rounded pen ends at their feet.
    c->setBrush(kPanel);
    c->drawRoundedRect(QRectF(10, 55, 80, 26), 8, 8);
    c.fill(kGreen);
    for (int i = 0; i < 4; ++i) c->drawEllipse(QPointF(26 + i * 12, 68), 3.5, 3.5);
    c.stroke(kAccent, 3);
    // Both arcs are centred on (50, 22) and cover the top quarter, from 45 to 135 degrees.
    c->drawArc(QRectF(36, 8, 28, 28), 45 * 16, 90 * 16);
    c->drawArc(QRectF(43, 15, 14, 14), 45 * 16, 90 * 16);
}

void laptop(QImage& img) {
    Canvas c(img, 120, 100);
    c->setPen(QPen(kLight, 3));
    c->setBrush(kPanel);
    c->drawRoundedRect(QRectF(20, 14, 80, 56), 5, 5);
    c.fill(kBlue);
    c->drawRect(QRectF(27, 21, 66, 42));
    // The pen has to be set again here because fill() removed it for the screen; without this the
    // base would have no outline.
    c->setPen(QPen(kLight, 3));
    c->setBrush(QColor(0x4D, 0x4D, 0x4D));
    QPolygonF base;
    base << QPointF(12, 74) << QPointF(108, 74) << QPointF(116, 86) << QPointF(4, 86);
    c->drawPolygon(base);
}

void monitor(QImage& img) {
    Canvas c(img);
    monitorShape(c, kText);
}

void dropdown(QImage& img) {
    Canvas c(img);
    c.fill(kText);
    QPolygonF tri;
    tri << QPointF(7, 10) << QPointF(17, 10) << QPointF(12, 15.5);
    c->drawPolygon(tri);
}

void help(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawEllipse(QPointF(12, 12), 9.5, 9.5);
    c->drawArc(QRectF(9, 6.5, 6, 6), -60 * 16, 240 * 16);
    QPainterPath hook;
    // The hook starts on the arc: the point is 2.6 right of and 1.5 below the centre (12, 9.5),
    // which makes the radius of 3. The empty brush left by stroke() matters, as drawPath() would
    // otherwise fill this open curve.
    hook.moveTo(14.6, 11);
    hook.quadTo(12, 12.5, 12, 14.5);
    c->drawPath(hook);
    c.fill(kText);
    c->drawEllipse(QPointF(12, 17.5), 1.2, 1.2);
}

void i2c(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawLine(QPointF(3, 8), QPointF(21, 8));
    c->drawLine(QPointF(3, 16), QPointF(21, 16));
    c.fill(kAccent);
    for (qreal x : {7.0, 17.0}) {
        c->drawEllipse(QPointF(x, 8), 2.2, 2.2);
        c->drawEllipse(QPointF(x, 16), 2.2, 2.2);
    }
}

void next(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.8);
    chevron(c, {10, 7}, {15, 12}, {10, 17});
}

void switchTheme(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.6);
    c->drawEllipse(QPointF(12, 12), 9, 9);
    c.fill(kText);
    // Starting at twelve o'clock and running 180 degrees counter-clockwise, the pie fills the left
    // half of the circle.
    c->drawPie(QRectF(3, 3, 18, 18), 90 * 16, 180 * 16);
}

void drawer(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.8);
    for (qreal y : {6.5, 12.0, 17.5}) c->drawLine(QPointF(4, y), QPointF(20, y));
}

void maximize(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.4);
    // The bar in minimize() and the cross in closeCross() span the same 7 to 17 units, so the
    // three window symbols match in size.
    c->drawRect(QRectF(7, 7, 10, 10));
}

void minimize(QImage& img) {
    Canvas c(img);
    c.stroke(kText, 1.4);
    c->drawLine(QPointF(7, 12), QPointF(17, 12));
}

void notice(QImage& img) {
    Canvas c(img);
    // The pen has the colour of the filling and round joins, which rounds the triangle's corners
    // and makes it 0.8 units larger all round. fill() alone would leave them sharp.
    c->setPen(QPen(kYellow, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    c->setBrush(kYellow);
    QPolygonF tri;
    tri << QPointF(12, 2.5) << QPointF(22, 21) << QPointF(2, 21);
    c->drawPolygon(tri);
    c.fill(kPanel);
    exclamation(c, 12, 8.5, 19, 2.2);
}

void device(QImage& img) {
    Canvas c(img);
    c->setPen(QPen(kLight, 1.2));
    c->setBrush(kPanel);
    c->drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2);
    c.fill(kGreen);
    c->drawEllipse(QPointF(7, 14.5), 1.2, 1.2);
    c.stroke(kGrey, 1);
    for (qreal x : {12.0, 14.5, 17.0}) c->drawLine(QPointF(x, 9), QPointF(x, 15));
}

// Status dots: 10 x 10 discs in the tray's colours.
template <unsigned Rgb>
void dot(QImage& img) {
    // With the colour as a template argument, each colour becomes a function of its own that takes
    // just the image, as the table needs. fromRgb() ignores the alpha byte, so six hex digits give
    // an opaque colour.
    Canvas c(img, 10, 10);
    c.fill(QColor::fromRgb(Rgb));
    c->drawEllipse(QRectF(0, 0, 10, 10));
}

// The argument must be a string literal, since the compiler joins it to the folder name.
#define IMG(name) QStringLiteral("resources/images/" name)
#define DOT(name) QStringLiteral("resources/statusindicator/" name)

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. To add a picture, give it a path of its own, or it overwrites another's file, and a
// size in the proportions of its function's grid, such as 99 by 60 for kyb().
const std::vector<Picture>& pictures() {
    static const std::vector<Picture> all = {
        {IMG("Ellipse2.png"), 5, 4, ellipse2},
        {IMG("file.png"), 20, 20, file},
        {IMG("Line.png"), 248, 24, line},
        {IMG("link.png"), 24, 24, link},
        {IMG("buzzer.png"), 24, 24, buzzer},
        {IMG("failover.png"), 24, 24, failover},
        {IMG("fan_control.png"), 24, 24, fan},
        {IMG("display.png"), 48, 48, display},
        {IMG("handle_disable.png"), 22, 22, handleDisable},
        {IMG("HW_info.png"), 24, 24, hwInfo},
        {IMG("failover_led.png"), 24, 24, failoverLed},
        {IMG("pre_check.png"), 24, 24, preCheck},
        {IMG("expand2.png"), 24, 24, expand2},
        {IMG("control-settings.png"), 24, 24, gear},
        {IMG("info.png"), 20, 20, info},
        {IMG("HDMI_ON.png"), 24, 24, hdmiOn},
        {IMG("IO.png"), 24, 24, io},
        {IMG("more_vertical.png"), 24, 24, moreVertical},
        {IMG("pre_check_hover.png"), 24, 24, preCheckHover},
        {IMG("kyb.png"), 99, 60, kyb},
        {IMG("WD.png"), 24, 24, watchdog},
        {IMG("close.png"), 24, 24, closeCross},
        {IMG("previous-page.png"), 16, 14, previousPage},
        {IMG("app-icon.png"), 20, 20, appIcon},
        {IMG("handle_normal.png"), 22, 22, handleNormal},
        {IMG("image.png"), 1224, 688, backdrop},
        {IMG("toast_error.png"), 24, 24, toastError},
        {IMG("expand.png"), 24, 24, expand},
        {IMG("Error.png"), 84, 84, errorBig},
        {IMG("pwr_sch.png"), 24, 24, powerSchedule},
        {IMG("toast_success.png"), 24, 24, toastSuccess},
        {IMG("HDMI_OFF.png"), 24, 24, hdmiOff},
        {IMG("icon.png"), 18, 12, checkIcon},
        {IMG("USB.png"), 24, 24, usb},
        {IMG("handle_hover.png"), 22, 22, handleHover},
        {IMG("filter.png"), 24, 24, filter},
        {IMG("router.png"), 100, 100, router},
        {IMG("handle_press.png"), 22, 22, handlePress},
        {IMG("laptop.png"), 120, 100, laptop},
        {IMG("monitor.png"), 24, 24, monitor},
        {IMG("dropdown.png"), 24, 24, dropdown},
        {IMG("help.png"), 24, 24, help},
        {IMG("I2C.png"), 24, 24, i2c},
        {IMG("next.png"), 24, 24, next},
        {IMG("pre_uncheck.png"), 24, 24, preUncheck},
        {IMG("switchtheme.png"), 24, 24, switchTheme},
        {IMG("drawer.png"), 24, 24, drawer},
        {IMG("maximize.png"), 24, 24, maximize},
        {IMG("minimize.png"), 24, 24, minimize},
        {IMG("notice.png"), 84, 84, notice},
        {IMG("device.png"), 40, 40, device},
        {DOT("appmonitor/running.png"), 10, 10, dot<0x248DFF>},
        {DOT("appmonitor/not_running.png"), 10, 10, dot<0xFAE57D>},
        {DOT("appmonitor/not_response.png"), 10, 10, dot<0xE75B4B>},
        {DOT("appmonitor/not_monitor.png"), 10, 10, dot<0x666666>},
        {DOT("failover/normal.png"), 10, 10, dot<0x6FC371>},
        {DOT("failover/failover.png"), 10, 10, dot<0xFAE57D>},
        {DOT("failover/fail.png"), 10, 10, dot<0xE75B4B>},
        {DOT("failover/no_connected.png"), 10, 10, dot<0x666666>},
    };
    return all;
}

QImage render(const Picture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels, and the drawing functions cover only part of them.
    // Without this, leftover memory would show around the shapes.
    image.fill(Qt::transparent);
    picture.draw(image);
    return image;
}

}  // namespace art
