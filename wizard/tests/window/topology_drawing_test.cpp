/*
 * Draws topologies of a few devices onto a real QGraphicsView and checks the labels, displays and
 * connectors each draw leaves behind. devices() builds the input and legs() picks the connector
 * pieces out of the scene, so the tests can compare counts, positions and pen styles. A new draw
 * has to replace the widgets of the one before it, and the drawing has to cope with its view being
 * deleted first.
 */
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>

#include "Dialog.h"
#include "Form.h"
#include "LineItem.h"
#include "TopologyDrawing.h"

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

QList<LineItem*> legs(QGraphicsScene* scene) {
    QList<LineItem*> found;
    for (QGraphicsItem* item : scene->items())
        if (auto* leg = dynamic_cast<LineItem*>(item)) found.append(leg);
    return found;
}

struct DrawingTest : ::testing::Test {
    DrawingTest() {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(1000, 600);
    }
    // Members are destroyed in reverse order, so here the drawing goes before its view.
    QGraphicsView view;
    TopologyDrawing drawing;
};

TEST_F(DrawingTest, FourDevicesPlaceLabelsDisplaysAndTheCurrentConnector) {
    drawing.draw(&view, TopologyDrawing::Mode::Primary, devices(4), QStringLiteral("key0"));
    ASSERT_EQ(drawing.deviceLabels().size(), 8);
    EXPECT_EQ(drawing.deviceLabels()[0]->geometry(), QRect(194, 0, 190, 63));
    EXPECT_EQ(drawing.deviceLabels()[1]->geometry(), QRect(194, 63, 190, 63));
    ASSERT_EQ(drawing.displays().size(), 4);
    // The two stacked labels end at 63 + 63 = 126, where the connector starts; the display begins
    // 10 pixels lower.
    EXPECT_EQ(drawing.displays()[0]->geometry(), QRect(0, 136, 184, 92));
    EXPECT_TRUE(drawing.displays()[0]->form().label->isHidden());
    const auto animated = legs(drawing.scene());
    ASSERT_EQ(animated.size(), 1);  // the vertical leg, growing
    EXPECT_EQ(animated[0]->pos(), QPointF(259, 126));

    // The next device: the first keeps a static connector.
    drawing.draw(&view, TopologyDrawing::Mode::Primary, devices(4), QStringLiteral("key1"));
    EXPECT_EQ(legs(drawing.scene()).size(), 3);
    EXPECT_EQ(drawing.deviceLabels().size(), 8);
    EXPECT_EQ(view.findChildren<Form*>().size(), 4);  // the old widgets went
}

// The window deletes its views (and the drawing's widgets on them) before
// the drawing, a later child of the window.
TEST(Drawing, OutlivesTheViewItDrewOn) {
    QWidget window;
    auto* view = new QGraphicsView(&window);
    view->resize(1000, 600);
    auto* drawing = new TopologyDrawing(&window);
    drawing->draw(view, TopologyDrawing::Mode::Summary, devices(2), QString());
    ASSERT_EQ(drawing->deviceLabels().size(), 4);
    delete view;
    // The lists must have emptied themselves by now, or they would hold pointers to labels deleted
    // with the view.
    EXPECT_TRUE(drawing->deviceLabels().isEmpty());
    EXPECT_TRUE(drawing->displays().isEmpty());
}

TEST_F(DrawingTest, TheSummaryDrawsEveryConnectorAndNoDevicesKeepTheDrawing) {
    drawing.draw(&view, TopologyDrawing::Mode::Summary, devices(4), QString());
    drawing.drawAllConnectors();
    const auto all = legs(drawing.scene());
    ASSERT_EQ(all.size(), 16);
    int dotted = 0;
    // The comparison adds 1 for a dotted leg and 0 for another, so half of the 16 legs are dotted.
    for (LineItem* leg : all) dotted += leg->pen().style() == Qt::DotLine;
    EXPECT_EQ(dotted, 8);
    QGraphicsScene* before = drawing.scene();
    drawing.draw(&view, TopologyDrawing::Mode::Summary, {}, QString());
    EXPECT_EQ(drawing.scene(), before);
}

TEST_F(DrawingTest, ManyTicksLeaveOneDrawing) {
    for (int tick = 0; tick < 200; ++tick)
        drawing.draw(&view, TopologyDrawing::Mode::Failover, devices(3), QStringLiteral("key%1").arg(tick % 3));
    // No event loop runs here, so objects handed to deleteLater() would linger and be counted
    // below unless flushed by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view.findChildren<QGraphicsScene*>().size(), 1);
    EXPECT_EQ(view.findChildren<Form*>().size(), 3);
    // Two labels for each of three devices; the direct-children option leaves out labels nested
    // inside the Form displays.
    EXPECT_EQ(view.findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size(), 6);
}

TEST(DialogForm, TheNoticeWindowCarriesItsText) {
    Dialog dialog;
    EXPECT_EQ(dialog.objectName(), QStringLiteral("Dialog"));
    EXPECT_EQ(dialog.size(), QSize(293, 148));
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(dialog.isModal());
    dialog.setText(QStringLiteral("InCorrect Connections.\n Follow the animations"));
    EXPECT_EQ(dialog.text(), QStringLiteral("InCorrect Connections.\n Follow the animations"));
}

}  // namespace
