// Renders one of our drawings to a PNG file at the size the window uses.
//   pairingtool_art DRAWING.svg OUT.png WIDTH HEIGHT
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s DRAWING.svg OUT.png WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    const QString drawing = QString::fromLocal8Bit(argv[1]);
    const QString file = QString::fromLocal8Bit(argv[2]);
    // toInt gives 0 for text that is not a number, so the range check below rejects that as well.
    const int width = QByteArray(argv[3]).toInt(), height = QByteArray(argv[4]).toInt();
    QSvgRenderer renderer(drawing);
    if (!renderer.isValid() || width <= 0 || height <= 0 || width > 4096 || height > 4096) {
        std::fprintf(stderr, "cannot draw %s at %s x %s\n", argv[1], argv[3], argv[4]);
        return 1;
    }
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels; without the fill, parts the drawing leaves open would
    // show them.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    // The painter has to let go of the image before it is saved.
    painter.end();
    // Creates the output folder first, since save does not; a bare file name gives the path ".",
    // which already exists.
    if (!QDir().mkpath(QFileInfo(file).path()) || !image.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
