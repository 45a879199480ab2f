// Renders the window's pictures from our drawings (art/*.svg) into PNG
// files at the sizes the window uses, and writes the .qrc that puts them,
// with the drawings kept as SVG, at their places in the bundle, for rcc.
//   pairingtool_art OUT_DIR ART_DIR
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>
#include <cstdio>

namespace {

struct Picture {
    const char* drawing;  // in ART_DIR
    const char* path;     // in the bundle, under the prefix
    int width, height;    // 0: kept as SVG
};

constexpr Picture kPictures[] = {
    {"application.svg", "appicon/Application_64.png", 64, 64},
    {"tray_bell.svg", "appicon/TraylogowithBell_64x64.png", 64, 64},
    {"red_dot.svg", "statusindicator/red1.png", 16, 16},
    {"close.svg", "sysbar/close_icon_default.png", 30, 30},
    {"minus.svg", "sysbar/minus.svg", 0, 0},
    {"network.svg", "NetworkEnvironment/NetworkEnvironment4x.png", 900, 400},
    {"uncheck.svg", "checkbox/uncheck.png", 20, 20},
    {"check.svg", "checkbox/check_icon_default.png", 20, 20},
    {"arrow.svg", "Arrow-forward-right.svg", 0, 0},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR ART_DIR\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    const QString artDir = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    QString qrc;
    QTextStream out(&qrc);
    out << "<RCC>\n  <qresource prefix=\"/Application_Phase3/resources/tesk-images\">\n";
    for (const Picture& p : kPictures) {
        const QString drawing = artDir + '/' + QLatin1String(p.drawing);
        QSvgRenderer renderer(drawing);
        if (!renderer.isValid()) {
            std::fprintf(stderr, "not a drawing: %s\n", qPrintable(drawing));
            return 1;
        }
        if (p.width == 0) {
            out << "    <file alias=\"" << p.path << "\">" << drawing << "</file>\n";
            continue;
        }
        QImage image(p.width, p.height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.render(&painter);
        painter.end();
        const QString file = outDir + '/' + QLatin1String(p.path);
        if (!QDir().mkpath(QFileInfo(file).path()) || !image.save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        out << "    <file>" << p.path << "</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    out.flush();
    QFile qrcFile(outDir + "/pairingtool.qrc");
    const QByteArray bytes = qrc.toUtf8();
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || qrcFile.write(bytes) != bytes.size() ||
        !qrcFile.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrcFile.fileName()));
        return 1;
    }
    return 0;
}
