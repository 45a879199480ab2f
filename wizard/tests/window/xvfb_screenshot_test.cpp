// Pictures of the window's pages under a virtual X server with fake
// devices, into the build folder; each checked for what it must show.
// Skipped on other platforms.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPropertyAnimation>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>

#include "Form.h"
#include "Form2.h"
#include "LineItem.h"
#include "TopologyDrawing.h"
#include "ui_MainWindow.h"
#include "window_rig.h"
#include "window_test_support.h"
#include "wizard_art.h"

namespace {

using namespace std::chrono_literals;

// Some pixels of the picture differ from its corner: something was drawn.
int drawnPixels(const QImage& image) {
    const QRgb background = image.pixel(image.width() - 1, image.height() - 1);
    int n = 0;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) n += image.pixel(x, y) != background;
    return n;
}

// The middle of a caption's drawn pixels in a picture of its window: the
// columns of its area with a pixel clearly brighter than the dark body.
double inkCentre(const QImage& image, const QLabel* caption) {
    const QRect area(caption->mapTo(caption->window(), QPoint(0, 0)), caption->size());
    int first = -1, last = -1;
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x)
        for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y)
            if (x >= 0 && y >= 0 && qGray(image.pixel(x, y)) > 128) {
                if (first < 0) first = x;
                last = x;
                break;
            }
    return first < 0 ? -1000.0 : (first + last) / 2.0;
}

QStringList texts(const QList<QLabel*>& labels) {
    QStringList out;
    for (const QLabel* l : labels)
        if (!l->text().isEmpty()) out << l->text();
    return out;
}

class XvfbScreenshots : public WindowBoardTest {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) GTEST_SKIP() << "needs the virtual X server";
        WindowBoardTest::SetUp();
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
        rig = std::make_unique<windowtest::WindowRig>();
    }
    void TearDown() override {
        rig.reset();
        if (QGuiApplication::platformName() == QLatin1String("xcb")) WindowBoardTest::TearDown();
    }
    QImage shot(const char* file) {
        QCoreApplication::processEvents();
        const QImage image = rig->window().grab().toImage();
        EXPECT_TRUE(image.save(QString::fromUtf8(SHOT_DIR) + QLatin1Char('/') + QLatin1String(file))) << file;
        EXPECT_GT(drawnPixels(image), 100) << file;
        return image;
    }
    Ui::MainWindow& ui() { return *rig->window().form(); }
    // Every caption's words centred under its circle (2 pixels either way).
    void expectCaptionsUnderCircles(const QImage& image, const char* file) {
        const std::pair<QLabel*, QLabel*> steps[] = {{ui().kybdiscoveryIcon, ui().discoverStateLabel},
                                                     {ui().configureHDMIPorticon, ui().configurePrimaryLabel},
                                                     {ui().configureFailoverLabel, ui().configureFailoverStateLabel},
                                                     {ui().PairFailovericon, ui().SummaryLabel}};
        for (const auto& [circle, caption] : steps) {
            const double centre = circle->mapTo(circle->window(), QPoint(0, 0)).x() + circle->width() / 2.0;
            EXPECT_NEAR(inkCentre(image, caption), centre, 2.0)
                << file << ": " << caption->objectName().toStdString() << " at window width " << image.width();
        }
    }

    std::unique_ptr<windowtest::WindowRig> rig;
};

TEST_F(XvfbScreenshots, ARunWithThreeDevicesPageByPage) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->addDevice(9, "canteen");
    rig->tick(0);
    rig->tick(2);

    // Discovery: three rows, two of them ticked, Next usable.
    auto* model = ui().tableViewKYBDiscovery->model();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_TRUE(model->index(0, 1).data().toString().contains("lobby"));
    EXPECT_TRUE(model->index(2, 1).data().toString().contains("canteen"));
    EXPECT_EQ(rig->engine().configList().size(), 2);
    EXPECT_TRUE(ui().labelNoKYBFound->isHidden());
    EXPECT_TRUE(ui().pushButton_Next->isEnabled());
    EXPECT_TRUE(ui().networkSetupLabel->text().contains("same network"));
    expectCaptionsUnderCircles(shot("wizard-discovery.png"), "wizard-discovery.png");

    // Primary page: the first device's connector half grown.
    rig->click("pushButton_Next");
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pagePrimaryConfigure);
    QGraphicsView* primary = ui().graphicsViewPrimaryAnnimation;
    ASSERT_NE(primary->scene(), nullptr);
    // One vertical leg grows; on a loaded machine it may have grown already,
    // and the horizontal leg it starts grows then too.
    int verticalLegs = 0;
    bool verticalGrown = false, horizontalGrowing = false;
    for (QGraphicsItem* item : primary->scene()->items())
        if (auto* leg = dynamic_cast<LineItem*>(item))
            for (auto* grow : leg->findChildren<QPropertyAnimation*>()) {
                const bool vertical = grow->propertyName() == "p2";
                verticalLegs += vertical;
                if (vertical) verticalGrown = grow->state() == QAbstractAnimation::Stopped;
                horizontalGrowing |= !vertical;
                if (grow->state() == QAbstractAnimation::Running) {
                    grow->pause();
                    grow->setCurrentTime(grow->duration() / 2);
                }
                EXPECT_GT(leg->line().length(), 0);
            }
    EXPECT_EQ(verticalLegs, 1);
    EXPECT_TRUE(!horizontalGrowing || verticalGrown) << "a horizontal leg grows before its vertical one";
    EXPECT_EQ(texts(rig->window().drawing()->deviceLabels()).size(), 2);
    // The current step's caption is a point larger, and still centred.
    expectCaptionsUnderCircles(shot("wizard-primary.png"), "wizard-primary.png");

    // Failover page: both devices drawn with their displays, the dotted
    // connector of the first one growing.
    rig->click("checkBoxConfirmPrimaryConnections");
    rig->click("pushButtonNextOnPrimaryConfig");
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pageFailOverConfigure);
    rig->advance(2s);
    EXPECT_EQ(rig->window().drawing()->displays().size(), 2);
    EXPECT_FALSE(ui().graphicsViewSecondaryAnnimation->scene()->items().isEmpty());
    EXPECT_TRUE(ui().labelFailoverConfigurationLeft->text().contains("HDMI Port 2"));
    shot("wizard-failover.png");

    // Summary: the pair table and every connector; the picture kept.
    ASSERT_TRUE(rig->runToCompleted());
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pageSummary);
    ASSERT_EQ(ui().tableWidget->rowCount(), 2);
    EXPECT_TRUE(ui().tableWidget->item(0, 0)->text() == "KYB-A 127.0.0.5");
    EXPECT_TRUE(ui().tableWidget->item(0, 2)->text() == "KYB-C 127.0.0.9");
    EXPECT_FALSE(ui().tableWidget->item(0, 1)->icon().isNull());
    EXPECT_EQ(ui().graphicsView->scene()->items().size(), 8);  // two legs per connector, two per display
    expectCaptionsUnderCircles(shot("wizard-summary.png"), "wizard-summary.png");
    // As narrow as the window gets on a 1366 × 728 screen.
    rig->window().resize(956, 832);
    expectCaptionsUnderCircles(shot("wizard-summary-narrow.png"), "wizard-summary-narrow.png");
    rig->window().resize(1344, 832);
    // The stepper: all four steps done.
    for (QLabel* icon : {ui().kybdiscoveryIcon, ui().configureHDMIPorticon, ui().configureFailoverLabel,
                         ui().PairFailovericon}) {
        const int size = std::max(1, std::min(icon->width(), icon->height()));
        const QImage done = wizardart::stepPicture(wizardart::Step::Completed, 64)
                                .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                .toImage()
                                .convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(icon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32), done) << icon->objectName().toStdString();
    }

    // The saved list holds the new picture.
    ASSERT_EQ(rig->window().images().size(), 1);
    const std::string saved = rig->window().images().front().path;
    EXPECT_TRUE(std::filesystem::file_size(saved) > 0);
    ui().tabWidget->setCurrentWidget(ui().tab);
    ASSERT_EQ(ui().listWidget->count(), 1);
    auto* row = static_cast<Form2*>(ui().listWidget->itemWidget(ui().listWidget->item(0)));
    EXPECT_EQ(row->form().label->text().toStdString(), rig->window().images().front().name);
    EXPECT_EQ(row->form().label->text().left(14), "QELD_TOPOLOGY_");
    shot("wizard-saved.png");
}

}  // namespace
