// What the screenshot programs share: the kit's style sheet, the picture
// of the screen, and the checks of what a person would see in it, each
// failure printed as a "FAIL" line and counted.
#pragma once

#include <QApplication>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace kittest {

// The style sheet from the bundle onto the application; false (said on
// stderr) when the bundle has none.
inline bool applyKitStyle(QApplication& app) {
    QFile style(":/style.qss");
    if (!style.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no style sheet in the bundle\n");
        return false;
    }
    app.setStyleSheet(QString::fromUtf8(style.readAll()));
    return true;
}

// The whole screen, also saved as a PNG at path; a null image (said on
// stderr) when it cannot be taken or saved.
inline QImage saveScreen(const char* path) {
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(path), "PNG")) {
        std::fprintf(stderr, "cannot save the screenshot %s\n", path);
        return QImage();
    }
    return shot;
}

class ScreenChecks {
public:
    explicit ScreenChecks(const QImage& screen) : screen_(screen) {}

    void expect(bool ok, const QString& what) {
        ++count_;
        if (!ok) {
            ++failed_;
            std::printf("FAIL %s\n", qPrintable(what));
        }
    }

    QColor at(QWidget* w, QPoint local) const { return screen_.pixelColor(w->mapToGlobal(local)); }

    // The pixel at a point of a widget, within `tolerance` per channel.
    void colourAt(QWidget* w, QPoint at, const QColor& want, const QString& what, int tolerance = 3) {
        const QPoint p = w->mapToGlobal(at);
        const QColor got = screen_.pixelColor(p);
        const bool ok = std::abs(got.red() - want.red()) <= tolerance &&
                        std::abs(got.green() - want.green()) <= tolerance &&
                        std::abs(got.blue() - want.blue()) <= tolerance;
        expect(ok,
               QStringLiteral("%1: %2 at %3,%4, want %5").arg(what, got.name()).arg(p.x()).arg(p.y()).arg(want.name()));
    }

    // Some pixel of the widget's rectangle (or a part of it) near a colour:
    // antialiased text shows its pen colour at the glyphs' cores.
    void showsColour(QWidget* w, QRect part, const QColor& want, const QString& what, int tolerance = 40) {
        const QRect r = QRect(w->mapToGlobal(part.topLeft()), part.size()).intersected(screen_.rect());
        bool found = false;
        for (int y = r.top(); y <= r.bottom() && !found; ++y)
            for (int x = r.left(); x <= r.right() && !found; ++x) {
                const QColor c = screen_.pixelColor(x, y);
                found = std::abs(c.red() - want.red()) <= tolerance &&
                        std::abs(c.green() - want.green()) <= tolerance &&
                        std::abs(c.blue() - want.blue()) <= tolerance;
            }
        expect(found, QStringLiteral("%1: no %2 in its area").arg(what, want.name()));
    }

    // Shown, wholly on the screen, with its text.
    void visibleText(QWidget* w, const QString& text, const QString& shown) {
        const QRect onScreen(w->mapToGlobal(QPoint(0, 0)), w->size());
        expect(w->isVisible() && screen_.rect().contains(onScreen) && w->width() > 0,
               QStringLiteral("%1 is not on screen").arg(text));
        expect(shown == text, QStringLiteral("text %1 shows as %2").arg(text, shown));
    }

    int count() const { return count_; }
    int failed() const { return failed_; }

private:
    QImage screen_;
    int count_ = 0;
    int failed_ = 0;
};

}  // namespace kittest
