// Draws the bundle's pictures into a folder and writes the .qrc that lists
// them with the style sheet, for rcc.
//   panelapp_art OUT_DIR STYLE_QSS
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>
#include <cstdio>

#include "pictures.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUT_DIR STYLE_QSS\n", argv[0]);
        return 2;
    }
    const QString outDir = QString::fromLocal8Bit(argv[1]);
    // The path is made absolute because rcc resolves relative names against the folder of the
    // .qrc, not the folder this tool was started in.
    const QString style = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    if (!QFileInfo::exists(style)) {
        std::fprintf(stderr, "no style sheet at %s\n", argv[2]);
        return 1;
    }

    QString qrc;
    QTextStream out(&qrc);
    out << "<RCC>\n  <qresource prefix=\"/\">\n";
    out << "    <file alias=\"style.qss\">" << style << "</file>\n";
    for (const art::Picture& picture : art::pictures()) {
        const QString file = outDir + '/' + picture.path;
        // mkpath() also succeeds when the folder is already there, so a second run into the same
        // folder works. A failure leaves the pictures saved so far but writes no .qrc.
        if (!QDir().mkpath(QFileInfo(file).path()) || !art::render(picture).save(file, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        // The entry has no alias, so this relative path names both the file beside the .qrc and,
        // under the prefix, the resource.
        out << "    <file>" << picture.path << "</file>\n";
    }
    out << "  </qresource>\n</RCC>\n";
    out.flush();

    QFile qrcFile(outDir + "/TeskKSResource.qrc");
    if (!qrcFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        qrcFile.write(qrc.toUtf8()) != qrc.toUtf8().size() || !qrcFile.flush()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(qrcFile.fileName()));
        return 1;
    }
    return 0;
}
