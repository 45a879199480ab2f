// Pictures of the window's pages under a virtual X server, into the build
// folder; each checked for what it must show. Skipped on other platforms.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStackedWidget>
#include <QTabWidget>

#include "Form2.h"
#include "TopologyDrawing.h"
#include "ui_MainWindow.h"

namespace {

QList<KYBData> devices(int n) {
    QList<KYBData> list;
    for (int i = 0; i < n; ++i) {
        KYBData k;
        k.key = QStringLiteral("key%1").arg(i);
        k.shortLabel = QStringLiteral("KYB-%1\n10.0.0.%2").arg(QChar('A' + i)).arg(i + 1);
        list.append(k);
    }
    return list;
}

// Some pixels of the picture differ from its corner: something was drawn.
int drawnPixels(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) n += image.pixel(x, y) != background;
    return n;
}

TEST(XvfbScreenshots, EveryPageIsDrawnWithItsItems) {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the virtual X server";
    QMainWindow window;
    Ui::MainWindow ui;
    ui.setupUi(&window);
    window.resize(1344, 832);
    window.show();
    TopologyDrawing drawing;
    struct Shot {
        const char* file;
        QWidget* page;
        QGraphicsView* view;
        TopologyDrawing::Mode mode;
    } shots[] = {
        {"wizard-discovery.png", ui.pageDiscover, nullptr, TopologyDrawing::Mode::None},
        {"wizard-primary.png", ui.pagePrimaryConfigure, ui.graphicsViewPrimaryAnnimation,
         TopologyDrawing::Mode::Primary},
        {"wizard-failover.png", ui.pageFailOverConfigure, ui.graphicsViewSecondaryAnnimation,
         TopologyDrawing::Mode::Failover},
        {"wizard-summary.png", ui.pageSummary, ui.graphicsView, TopologyDrawing::Mode::Summary},
    };
    for (const auto& s : shots) {
        ui.tabWidget->setCurrentWidget(ui.tab_2);
        ui.stackedWidget->setCurrentWidget(s.page);
        QCoreApplication::processEvents();
        if (s.view) {
            drawing.draw(s.view, s.mode, devices(3), QStringLiteral("key1"));
            if (s.mode == TopologyDrawing::Mode::Summary) drawing.drawAllConnectors();
            QCoreApplication::processEvents();
            EXPECT_EQ(s.view->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 6) << s.file;
        }
        const QImage image = window.grab().toImage();
        EXPECT_TRUE(image.save(QString::fromUtf8(SHOT_DIR) + QLatin1Char('/') + QLatin1String(s.file))) << s.file;
        EXPECT_GT(drawnPixels(image), 100) << s.file;
    }
    ui.tabWidget->setCurrentWidget(ui.tab);
    for (const char* name : {"QELD_TOPOLOGY_2026-01-02_03-04-05.png", "plant floor.png"}) {
        auto* item = new QListWidgetItem(ui.listWidget);
        item->setSizeHint(QSize(50, 50));
        ui.listWidget->setItemWidget(item, new Form2(ImageData{name, std::string("/x/") + name, ""}, true));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(ui.listWidget->count(), 2);
    EXPECT_EQ(static_cast<Form2*>(ui.listWidget->itemWidget(ui.listWidget->item(1)))->form().label->text(),
              QStringLiteral("plant floor.png"));
    const QImage saved = window.grab().toImage();
    EXPECT_TRUE(saved.save(QString::fromUtf8(SHOT_DIR) + QStringLiteral("/wizard-saved.png")));
    EXPECT_GT(drawnPixels(saved), 100);
}

}  // namespace
