// Small helpers of the widget tests: colours read back from what a widget
// paints, and events a pointer would cause.
#pragma once

#include <QApplication>
#include <QColor>
#include <QEnterEvent>
#include <QImage>
#include <QWidget>
#include <cstdlib>
#include <ostream>

inline void PrintTo(const QColor& c, std::ostream* os) { *os << c.name(QColor::HexArgb).toStdString(); }

namespace kittest {

// What the widget and its children paint, on a transparent image of its
// size: no window background, so unpainted pixels read as alpha 0.
inline QImage shot(QWidget* w) {
    w->ensurePolished();
    QImage image(w->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    w->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

inline QColor pixel(QWidget* w, int x, int y) { return shot(w).pixelColor(x, y); }

inline QColor hex(const char* name) { return QColor(QString::fromLatin1(name)); }

inline void enter(QWidget* w) {
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(w, &event);
}

inline void leave(QWidget* w) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(w, &event);
}

// True when some pixel of the area is within `tolerance` of the colour in
// each channel (text is antialiased; its cores are close to the pen).
inline bool hasColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 24) {
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor p = image.pixelColor(x, y);
            if (p.alpha() > 200 && std::abs(p.red() - colour.red()) <= tolerance &&
                std::abs(p.green() - colour.green()) <= tolerance && std::abs(p.blue() - colour.blue()) <= tolerance)
                return true;
        }
    }
    return false;
}

}  // namespace kittest
