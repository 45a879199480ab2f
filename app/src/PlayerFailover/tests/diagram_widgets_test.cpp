// The diagram's widgets on the offscreen platform: ports, lights, links,
// the host mark and the two dialogs.
#include <gtest/gtest.h>

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "DiagramCards.h"
#include "FailoverDialogs.h"
#include "FailoverPariedLine.h"
#include "HdmiPortPieces.h"
#include "PlayerFailOverSetupWidget.h"
#include "TeskButton.h"

namespace {

QImage grab(QWidget* w) { return w->grab().toImage(); }

// Reads the caption's style, which shows the connected state by its colour. The port name must
// exist on the card, as the result of findChild is used unchecked.
QString styleOf(QWidget* card, const char* port) {
    return card->findChild<HdmiPortBase*>(port)->textLabel()->styleSheet();
}

}  // namespace

// Runs the same checks on the device card and the display card, picked by `which`, as both find
// their ports under the same object names.
TEST(FailoverWidgets, PortsOneAndTwoOnly) {
    for (int which : {0, 1}) {
        KybInfoWidget device(nullptr);
        DisplayInfoWidget display(nullptr);
        // The cast gives both branches of the choice a common pointer type.
        QWidget* card = which == 0 ? static_cast<QWidget*>(&device) : &display;
        auto set = [&](int port, bool on) {
            if (which == 0)
                device.SetHdmiPortConnected(port, on);
            else
                display.SetHdmiPortConnected(port, on);
        };
        auto* hdmi1 = card->findChild<HdmiPortBase*>("hdmi_1");
        auto* hdmi2 = card->findChild<HdmiPortBase*>("hdmi_2");
        // Stops the test here if a port is missing, before the pointers are used.
        ASSERT_TRUE(hdmi1 && hdmi2);
        EXPECT_EQ(hdmi1->textLabel()->text(), "HDMI 1");
        EXPECT_EQ(hdmi2->textLabel()->text(), "HDMI 2");
        QSignalSpy changed1(hdmi1, &HdmiPortBase::connectedChanged);
        QSignalSpy changed2(hdmi2, &HdmiPortBase::connectedChanged);
        // Ports start connected, so this picture is the reference for "on" in the checks below.
        const QImage onIcon = hdmi1->iconLabel()->pixmap().toImage();
        set(0, false);
        set(3, false);
        // Port numbers 0 and 3 must reach neither port.
        EXPECT_EQ(changed1.size() + changed2.size(), 0);
        set(1, false);
        EXPECT_EQ(styleOf(card, "hdmi_1"), "color: #666666;");
        EXPECT_EQ(styleOf(card, "hdmi_2"), "color: #F5F5F5;");
        EXPECT_NE(hdmi1->iconLabel()->pixmap().toImage(), onIcon);
        EXPECT_EQ(hdmi2->iconLabel()->pixmap().toImage(), onIcon);
        set(1, false);  // the same state is announced again
        // Two calls with the same value count as two, because setConnected emits without
        // comparing.
        EXPECT_EQ(changed1.size(), 2);
        EXPECT_EQ(changed2.size(), 0);
    }
}

TEST(FailoverWidgets, LightColoursAndHostMark) {
    KybInfoWidget host(true, nullptr);
    KybInfoWidget other(nullptr);
    // Both cards must be shown first: isVisible is false for any child of a hidden window, which
    // would make the host-mark check meaningless.
    host.show();
    other.show();
    EXPECT_TRUE(host.deviceInfo()->hostLabel()->isVisible());
    EXPECT_FALSE(other.deviceInfo()->hostLabel()->isVisible());
    EXPECT_EQ(host.size(), QSize(228, 110));
    auto* light = host.deviceInfo()->indicator();
    // Grabs the light afresh at each call and samples its middle pixel, away from the edge.
    auto centre = [&] {
        const QImage image = grab(light);
        return QColor(image.pixel(image.width() / 2, image.height() / 2));
    };
    EXPECT_EQ(centre(), QColor(102, 102, 102));  // before the first status
    // Statuses 0, 1 and 2 have colours of their own; 3 and -1 stand for values out of range and
    // must give the same grey as before the first status.
    const struct {
        int status;
        QColor colour;
    } cases[] = {
        {0, {111, 195, 113}}, {1, {250, 229, 125}}, {2, {231, 91, 75}}, {3, {102, 102, 102}}, {-1, {102, 102, 102}}};
    for (const auto& c : cases) {
        host.SetIndicatorStatus(KybInfoWidget::IndicatorStatus(c.status));
        EXPECT_EQ(centre(), c.colour) << c.status;
    }
    // An empty address must not hide the label.
    host.SetIpAddress("");
    EXPECT_TRUE(host.deviceInfo()->ipLabel()->isVisible());
}

TEST(FailoverWidgets, HoveredLinkIsOnePixelWider) {
    QGraphicsScene scene;
    QPainterPath path(QPointF(10, 0));
    path.lineTo(10, 40);
    path.lineTo(0, 40);
    auto* line = new FailoverPariedLine(path);
    line->setPen(QPen(QColor(102, 102, 102), 1, Qt::DashLine));
    // The scene owns the item from here on, so the test does not delete it.
    scene.addItem(line);
    EXPECT_EQ(line->drawingPen().width(), 1);
    // Hover events are sent straight to the item, so the test does not depend on where the pointer
    // is.
    QGraphicsSceneHoverEvent enter(QEvent::GraphicsSceneHoverEnter);
    scene.sendEvent(line, &enter);
    EXPECT_EQ(line->drawingPen().width(), 2);
    EXPECT_EQ(line->drawingPen().style(), Qt::DashLine);
    // A repaint area smaller than the path would leave parts of the link undrawn.
    EXPECT_TRUE(line->boundingRect().contains(line->path().boundingRect()));
    QGraphicsSceneHoverEvent leave(QEvent::GraphicsSceneHoverLeave);
    scene.sendEvent(line, &leave);
    EXPECT_EQ(line->drawingPen().width(), 1);
    EXPECT_FALSE(line->hovered());
}

TEST(FailoverWidgets, SetupConnectorDrawsItsEdges) {
    PlayerFailoverLine line;
    // At 40 by 30 the right edge is drawn at x 39, the column checked below.
    line.resize(40, 30);
    line.setEdge(Qt::TopEdge | Qt::LeftEdge);
    auto blue = [&](int x, int y) { return QColor(grab(&line).pixel(x, y)) == QColor(0, 108, 225); };
    // The line is dashed, so a single pixel may fall into a gap. Scanning 3 to 26 down a column,
    // or 3 to 36 along a row, finds a dash if the edge is drawn.
    auto anyBlue = [&](bool column, int at) {
        // Away from the corners, where the other edges end.
        for (int i = 3; i < (column ? 27 : 37); ++i)
            if (column ? blue(at, i) : blue(i, at)) return true;
        return false;
    };
    EXPECT_TRUE(anyBlue(false, 0));
    EXPECT_TRUE(anyBlue(true, 0));
    EXPECT_FALSE(anyBlue(true, 39));
    line.setEdge(Qt::RightEdge);
    // setEdge asks for no repaint, but each grab renders the widget anew, so the added edge is
    // seen.
    EXPECT_TRUE(anyBlue(true, 39));
    EXPECT_TRUE(anyBlue(false, 0));  // edges are only added
}

TEST(FailoverDialogsTest, MessagePanelLooks) {
    ConfigDisplayDialog panel;
    EXPECT_EQ(panel.titleLabel()->text(), "Connection Failed");
    EXPECT_TRUE(panel.messageLabel()->text().isEmpty());
    // Taken before setType is called, so this is also the panel's default picture.
    const QImage error = panel.iconLabel()->pixmap().toImage();
    panel.setMessage("Connect HDMI1 Of KYB");
    panel.setType(ConnectionInstructions);
    EXPECT_EQ(panel.titleLabel()->text(), "Connection Instructions");
    EXPECT_NE(panel.iconLabel()->pixmap().toImage(), error);
    EXPECT_EQ(panel.messageLabel()->text(), "Connect HDMI1 Of KYB");  // kept
    // A type other than the instructions one, known or not, must bring back the failed look, also
    // after the panel has shown instructions.
    for (int other : {0, 7}) {
        panel.setType(other);
        EXPECT_EQ(panel.titleLabel()->text(), "Connection Failed");
        EXPECT_EQ(panel.iconLabel()->pixmap().toImage(), error);
    }
    EXPECT_TRUE(panel.messageLabel()->wordWrap());
}

TEST(FailoverDialogsTest, DisableAcceptsCancelAndEscapeReject) {
    enum Answer { Disable, Cancel, Escape };
    // Each answer gets a new host and dialog, so signal counts and results do not carry over.
    for (Answer answer : {Disable, Cancel, Escape}) {
        QWidget host;
        host.show();
        PFODisableDialog dialog(&host);
        EXPECT_EQ(dialog.disableButton()->ButtonStyle(), TeskButton::Error);
        EXPECT_EQ(dialog.cancelButton()->ButtonStyle(), TeskButton::Importance);
        QSignalSpy accepted(&dialog, &QDialog::accepted);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        // Must be queued before exec, which blocks until the dialog closes; the timer then fires
        // inside the dialog's own event loop and gives the answer. Without it the test would hang.
        QTimer::singleShot(0, &dialog, [&] {
            if (answer == Disable) QTest::mouseClick(dialog.disableButton(), Qt::LeftButton);
            if (answer == Cancel) QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
            if (answer == Escape) QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        const int result = dialog.exec();
        EXPECT_EQ(result, answer == Disable ? QDialog::Accepted : QDialog::Rejected);
        // Each way of closing must emit exactly one of the two signals, once, in agreement with
        // the result of exec.
        EXPECT_EQ(accepted.size(), answer == Disable ? 1 : 0);
        EXPECT_EQ(rejected.size(), answer == Disable ? 0 : 1);
    }
}
