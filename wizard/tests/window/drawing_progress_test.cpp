// The drawings show the run as it stands: a connector for every device the
// step has reached, none for one it has not; and the saved list's buttons
// sized to their words and kept together.
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPushButton>
#include <QStackedWidget>

#include "Form2.h"
#include "LineItem.h"
#include "TopologyDrawing.h"
#include "ui_MainWindow.h"
#include "window_rig.h"
#include "window_test_support.h"

namespace {

using namespace std::chrono_literals;

// The devices whose connector starts at its point under the device in the
// drawing's latest scene (a static leg or a growing one).
QList<int> connected(const TopologyDrawing& drawing, bool primary) {
    QList<int> found;
    const QList<AnimationCoordinates>& points = primary ? drawing.layout().primary : drawing.layout().failover;
    for (int i = 0; i < points.size(); ++i)
        for (QGraphicsItem* item : drawing.scene()->items())
            if (dynamic_cast<LineItem*>(item) && item->pos() == QPointF(points[i].x1, points[i].y1)) {
                found << i;
                break;
            }
    return found;
}

class DrawingProgress : public WindowBoardTest {
protected:
    void SetUp() override {
        WindowBoardTest::SetUp();
        ASSERT_TRUE(wizardtest::inPrivateNetworkNamespace()) << "fixed ports: only in a network namespace of our own";
        rig = std::make_unique<windowtest::WindowRig>();
    }
    void TearDown() override {
        rig.reset();
        WindowBoardTest::TearDown();
    }
    Ui::MainWindow& ui() { return *rig->window().form(); }
    const TopologyDrawing& drawing() { return *rig->window().drawing(); }

    std::unique_ptr<windowtest::WindowRig> rig;
};

// Four ready devices pass their checks within the click, between two
// drawing ticks: each still gets its primary connector.
TEST_F(DrawingProgress, EveryDeviceThePrimaryWalkPassedHasItsConnector) {
    for (int last : {5, 7, 9, 11}) rig->addDevice(last, "kyb");
    for (int row = 0; row < 4; ++row) rig->tick(row);
    rig->click("pushButton_Next");
    ASSERT_TRUE(ui().checkBoxConfirmPrimaryConnections->isVisible());
    rig->advance(3s);
    ASSERT_EQ(drawing().scene(), ui().graphicsViewPrimaryAnnimation->scene());
    EXPECT_EQ(connected(drawing(), true), (QList<int>{0, 1, 2, 3}));
}

// The failover page begins with no connector made: the primary walk's last
// device is not the failover step's; the first tick reaches device 0 only.
TEST_F(DrawingProgress, TheFailoverPageDrawsOnlyWhatItsStepReached) {
    rig->addDevice(5, "lobby");
    rig->addDevice(7, "hall");
    rig->tick(0);
    rig->tick(1);
    rig->walkToFailoverPage();
    ASSERT_EQ(ui().stackedWidget->currentWidget(), ui().pageFailOverConfigure);
    ASSERT_EQ(drawing().scene(), ui().graphicsViewSecondaryAnnimation->scene());
    EXPECT_EQ(drawing().displays().size(), 2);
    EXPECT_TRUE(connected(drawing(), false).isEmpty());
    rig->advance(2s);
    ASSERT_TRUE(rig->engine().isActive("EDID2Config"));
    EXPECT_EQ(connected(drawing(), false), (QList<int>{0}));
    // Device 0's partner (device 1) has both ports: the step moves on.
    rig->announce(1, 3, 3, 1);
    rig->advance(2s);
    rig->advance(2s);
    EXPECT_EQ(rig->engine().currentIndex(), 1);
    EXPECT_EQ(connected(drawing(), false), (QList<int>{0, 1}));
}

// A saved row as wide as the list gets: the buttons fit their words with
// room to spare and sit together at the right end.
TEST_F(DrawingProgress, SavedRowButtonsAreSizedAndKeptTogether) {
    Form2 row(picture("QELD_TOPOLOGY_2026-01-02_03-04-05.png"), true);
    row.resize(1300, 66);
    row.show();
    QCoreApplication::processEvents();
    const Ui_Form2& f = row.form();
    QPushButton* buttons[] = {f.delete_, f.rename, f.pushButton};
    for (QPushButton* b : buttons) {
        const int words = b->fontMetrics().horizontalAdvance(b->text());
        EXPECT_GE(b->width(), words + 24) << b->objectName().toStdString();
        EXPECT_LE(b->width(), 120) << b->objectName().toStdString();
        EXPECT_EQ(b->height(), 30) << b->objectName().toStdString();
    }
    for (int i = 0; i + 1 < 3; ++i) {
        const int gap = buttons[i + 1]->geometry().left() - buttons[i]->geometry().right() - 1;
        EXPECT_GE(gap, 6) << i;
        EXPECT_LE(gap, 16) << i;
    }
    const int margin = row.width() - f.pushButton->mapTo(&row, QPoint(f.pushButton->width(), 0)).x();
    EXPECT_GE(margin, 6);
    EXPECT_LE(margin, 16);
}

}  // namespace
