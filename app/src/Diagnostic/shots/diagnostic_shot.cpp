// The diagnostic page on a real X server (a virtual one) after "Get EDID
// information" on port 1, saved as a picture and checked for what it
// shows: the readable lines and the status text are on screen, drawn in
// the page's text colour where the views were empty before.
//   panelapp_diagnostic_shot OUT.png
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <cstdio>

#include "DiagnosticCustomWidget.h"
#include "HDMICECController.h"
#include "emu/wmi_device.h"

namespace {

int failures = 0;

void expect(bool ok, const QString& what) {
    if (!ok) {
        ++failures;
        std::printf("FAIL %s\n", qPrintable(what));
    }
}

QImage grabScreen() {
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels near the text colour inside a view, away from its border.
int textPixels(const QImage& screen, QTextEdit* view) {
    const QRect inner = view->viewport()->rect().adjusted(4, 4, -4, -4);
    const QRect r = QRect(view->viewport()->mapToGlobal(inner.topLeft()), inner.size()).intersected(screen.rect());
    int count = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QColor c = screen.pixelColor(x, y);
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++count;
        }
    return count;
}

wmi_output_t edidResult() {
    wmi_output_t out{};
    const emu::wmi::Block edid = emu::wmi::makeEdid("EMU DISPLAY 1", 1001);
    std::copy(edid.begin(), edid.end(), out.out);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
        return 2;
    }
    QFile style(":/style.qss");
    if (!style.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "the bundle's style sheet is missing\n");
        return 1;
    }
    app.setStyleSheet(QString::fromUtf8(style.readAll()));

    QWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.setStyleSheet("QWidget#shotWindow{background-color: #181818;} QLabel{color: #F5F5F5;}");
    window.setObjectName("shotWindow");
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(40, 20, 40, 20);
    auto* page = new DiagnosticCustomWidget(&window);
    layout->addWidget(page);
    window.setGeometry(0, 0, 1280, 720);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) {
        std::fprintf(stderr, "the window was never shown\n");
        return 1;
    }

    // The answers the service would give: two ports with displays, then the
    // EDID of the display on port 1.
    hdmicec::HDMICECController* controller = hdmicec::HDMICECController::getInst();
    QObject::connect(controller, &hdmicec::HDMICECController::notifyInvokeWMICall,
                     [controller](g_wmi_args_t args, int method) {
                         if (method == 204) {
                             wmi_output_t out{};
                             out.out[1] = 2;
                             out.out[2] = 0x03;
                             out.out[3] = 0x03;
                             controller->onWMIOutput(out, 204);
                         } else if (method == 202 && args.arg[0] == 1) {
                             controller->onWMIOutput(edidResult(), 202);
                         }
                     });
    page->onPageRefresh();
    auto* readable = page->findChild<QTextEdit*>("HumanRedableOutput");
    auto* status = page->findChild<QTextEdit*>("ErrorOutput");
    auto* commands = page->findChild<QComboBox*>("CecCmdComboBox");
    auto* ports = page->findChild<QComboBox*>("HdmiPortComboBox");
    // The visit's own status line is cleared before the EDID command runs.
    status->clear();
    QTest::qWait(200);
    const QImage before = grabScreen();
    const int readableBefore = textPixels(before, readable);
    const int statusBefore = textPixels(before, status);

    commands->setCurrentIndex(1);
    ports->setCurrentIndex(0);
    QTest::mouseClick(page->findChild<QPushButton*>("ExecuteBtn"), Qt::LeftButton);
    QTest::qWait(300);
    const QImage shot = grabScreen();
    if (shot.isNull() || !shot.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot save the screenshot %s\n", argv[1]);
        return 1;
    }

    const QString lines = "Product Name    : EMU DISPLAY 1\nSerial Number    : 1001\nManufacturer ID    : EMU";
    expect(readable->isVisible() && readable->toPlainText() == lines,
           "readable view shows " + readable->toPlainText());
    expect(status->isVisible() && status->toPlainText() == "No Error", "status shows " + status->toPlainText());
    const QRect screenRect = shot.rect();
    expect(screenRect.contains(QRect(readable->mapToGlobal(QPoint(0, 0)), readable->size())),
           "the readable view is off the screen");
    expect(readableBefore == 0, QString("readable view had %1 text pixels before").arg(readableBefore));
    expect(statusBefore == 0, QString("status line had %1 text pixels before").arg(statusBefore));
    // Three lines of text, and one short one.
    expect(textPixels(shot, readable) > 300, QString("readable view: %1 text pixels").arg(textPixels(shot, readable)));
    expect(textPixels(shot, status) > 40, QString("status line: %1 text pixels").arg(textPixels(shot, status)));
    std::printf("%s: %d failed\n", argv[1], failures);
    return failures == 0 ? 0 : 1;
}
