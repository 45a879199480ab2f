// The sidebar: selection, the drawer, the theme entry, the first page key
// and the entry colours as painted.
#include <gtest/gtest.h>

#include <QHoverEvent>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "SidebarItem.h"
#include "PageWidget.h"
#include "SidebarWidget.h"
#include "kit_test_support.h"

namespace {

// Looks an entry up by object name, "sidebarItem_" plus its key. An unknown key gives null, and
// the callers use the result unchecked, so pass only keys the bar really builds.
SidebarItem* item(SidebarWidget& bar, const QString& key) {
    return bar.findChild<SidebarItem*>("sidebarItem_" + key);
}

// Gathers every selected key rather than stopping at the first, so comparing the result with a
// one-element list also proves that no other entry stayed selected.
QStringList selected(SidebarWidget& bar) {
    QStringList keys;
    for (SidebarItem* i : bar.items())
        if (i->select()) keys << i->key();
    return keys;
}

// sendEvent delivers before it returns, so the colours can be checked on the next line without an
// event loop or a real pointer.
void hover(QWidget* w, QEvent::Type type) {
    QHoverEvent event(type, QPointF(2, 2), QPointF(2, 2), QPointF(-1, -1));
    QApplication::sendEvent(w, &event);
}

TEST(Sidebar, StartsCollapsedWithEveryEntryInScreenOrder) {
    SidebarWidget bar;
    EXPECT_EQ(bar.width(), 56);
    EXPECT_FALSE(bar.expand());
    QStringList names;
    for (SidebarItem* i : bar.items()) {
        // Cuts off the 12 characters of "sidebarItem_", so "sidebarItem_hwinfo" becomes "hwinfo".
        names << i->objectName().mid(12);
        // The bar is never shown here, so isVisible() would be false for every entry; isHidden()
        // tells only whether the entry itself was hidden.
        EXPECT_FALSE(i->isHidden()) << i->objectName().toStdString();
        EXPECT_TRUE(i->titleLabel()->isHidden());
    }
    EXPECT_EQ(names, (QStringList{"drawer", "hwinfo", "fancontrol", "gpiocontrol", "i2ccontrol", "usbswitch", "buzzer",
                                  "appmonitor", "watchdog", "failover", "pwschdule", "switchtheme"}));
    // The trailing space belongs to the expected title.
    EXPECT_EQ(item(bar, "usbswitch")->title(), "USB Per-Port Power Switch ");
    EXPECT_EQ(item(bar, "i2ccontrol")->title(), QString::fromUtf8("I²C Settings"));
    EXPECT_EQ(item(bar, "hwinfo")->iconLabel()->pixmap().size(), QSize(24, 24));
    EXPECT_TRUE(selected(bar).isEmpty());
}

TEST(Sidebar, PressSelectsCollapsesAndRequestsThePageOnce) {
    SidebarWidget bar;
    // Both spies must exist before the first press, since a spy records only what is emitted after
    // its construction.
    QSignalSpy pages(&bar, &SidebarWidget::updateCurrentWidgetInStackWidget);
    QSignalSpy expanded(&bar, &SidebarWidget::expandChanged);
    QTest::mousePress(item(bar, "drawer"), Qt::LeftButton);
    // Fatal on purpose: the collapse to 56 checked below would prove nothing if the drawer had
    // never opened to 248.
    ASSERT_EQ(bar.width(), 248);
    EXPECT_FALSE(item(bar, "fancontrol")->titleLabel()->isHidden());
    QTest::mousePress(item(bar, "fancontrol"), Qt::RightButton);  // any button
    EXPECT_EQ(bar.width(), 56);
    // Choosing a page narrows the bar without emitting expandChanged, so a listener to that signal
    // hears of the opening but not of this collapse.
    EXPECT_EQ(expanded.size(), 1);  // the drawer's only
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][0].toString(), "fancontrol");
    EXPECT_EQ(selected(bar), QStringList{"fancontrol"});

    // A press on the selected entry asks for no page: the count stays at 1 here and reaches 2 only
    // with the press on "watchdog".
    QTest::mousePress(item(bar, "fancontrol"), Qt::LeftButton);  // already selected
    EXPECT_EQ(pages.size(), 1);
    QTest::mousePress(item(bar, "watchdog"), Qt::LeftButton);
    EXPECT_EQ(selected(bar), QStringList{"watchdog"});
    EXPECT_EQ(pages.size(), 2);
}

TEST(Sidebar, DrawerTogglesAndNeverStaysSelected) {
    SidebarWidget bar;
    QSignalSpy expanded(&bar, &SidebarWidget::expandChanged);
    QTest::mousePress(item(bar, "drawer"), Qt::LeftButton);
    QTest::mousePress(item(bar, "drawer"), Qt::LeftButton);
    // Fatal because the next lines index both emissions; the argument is the new state, true for
    // opening and then false for closing.
    ASSERT_EQ(expanded.size(), 2);
    EXPECT_TRUE(expanded[0][0].toBool());
    EXPECT_FALSE(expanded[1][0].toBool());
    EXPECT_EQ(bar.width(), 56);
    EXPECT_FALSE(item(bar, "drawer")->select());
    // An empty style sheet on the icon means no background colour is left behind by the two
    // presses.
    EXPECT_TRUE(item(bar, "drawer")->iconLabel()->styleSheet().isEmpty());
}

TEST(Sidebar, ThemeEntryRequestsNothing) {
    SidebarWidget bar;
    QSignalSpy pages(&bar, &SidebarWidget::updateCurrentWidgetInStackWidget);
    QTest::mousePress(item(bar, "switchtheme"), Qt::LeftButton);
    EXPECT_FALSE(item(bar, "switchtheme")->select());
    EXPECT_EQ(pages.size(), 0);
}

TEST(Sidebar, UnknownKeyClearsTheSelectionAndIsStillRequested) {
    SidebarWidget bar;
    // The selection and the open drawer are set up before the spies are made, so their signals are
    // not counted. They also give the unknown key something to clear and to collapse.
    bar.notifycurrentWidgetChanged("hwinfo");
    bar.expandChildItem(true);
    QSignalSpy pages(&bar, &SidebarWidget::updateCurrentWidgetInStackWidget);
    QSignalSpy expanded(&bar, &SidebarWidget::expandChanged);
    bar.notifycurrentWidgetChanged("Hwinfo");  // names compare case-sensitively
    EXPECT_TRUE(selected(bar).isEmpty());
    EXPECT_EQ(bar.width(), 56);
    // As with a press on a page entry, the collapse itself is silent.
    EXPECT_EQ(expanded.size(), 0);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages[0][0].toString(), "Hwinfo");
}

TEST(Sidebar, FirstPageKeySkipsHiddenEntries) {
    // The ten page entries in screen order, without "drawer" and "switchtheme", which open no
    // page.
    const QStringList pagesKeys{"hwinfo",     "fancontrol", "gpiocontrol", "i2ccontrol", "usbswitch", "buzzer",
                                "appmonitor", "watchdog",   "failover",    "pwschdule"};
    // The first visible entry after the drawer wins: with the first six pages hidden that is
    // "appmonitor", and with all ten hidden "switchtheme". When that is hidden too, the answer
    // falls back to "hwinfo" although it is hidden itself.
    struct Case {
        QStringList hidden;
        QString first;
    } cases[] = {
        {{}, "hwinfo"},
        {{"hwinfo"}, "fancontrol"},
        {{"hwinfo", "fancontrol", "gpiocontrol", "i2ccontrol", "usbswitch", "buzzer"}, "appmonitor"},
        {pagesKeys, "switchtheme"},
        {pagesKeys + QStringList{"switchtheme"}, "hwinfo"},
    };
    for (const Case& c : cases) {
        // A new bar for each case, because hidden entries would otherwise add up from one row to
        // the next.
        SidebarWidget bar;
        for (const QString& key : c.hidden) bar.hideNotSupportItem(key);
        EXPECT_EQ(bar.getFirstSideBarItemKey(), c.first) << c.hidden.join(",").toStdString();
    }
}

TEST(Sidebar, HidingOneEntryLeavesTheOthers) {
    SidebarWidget bar;
    bar.hideNotSupportItem("i2ccontrol");
    // A key that matches no entry must change nothing.
    bar.hideNotSupportItem("nosuchkey");
    for (SidebarItem* i : bar.items()) EXPECT_EQ(i->isHidden(), i->key() == "i2ccontrol") << i->key().toStdString();
}

// Colours as painted: a missing styled background would leave the item
// transparent.
TEST(Sidebar, SelectedAndHoveredColoursArePainted) {
    SidebarWidget bar;
    SidebarItem* fan = item(bar, "fancontrol");
    // Nothing lays the bar out here, so the item gets its size by hand; y 21 is then half of its
    // height of 42.
    fan->resize(56, 42);
    const QPoint edge(3, 21);  // inside the item, outside its centre widget
    // The pixel is read from a transparent image without a window background, so alpha 0 means the
    // unselected item paints nothing there.
    EXPECT_EQ(kittest::pixel(fan, edge.x(), edge.y()).alpha(), 0);
    bar.notifycurrentWidgetChanged("fancontrol");
    EXPECT_EQ(kittest::pixel(fan, edge.x(), edge.y()), kittest::hex("#006CE1"));
    // Hover wins over selection while the pointer is inside, and leaving must bring back the
    // selection's blue, not the transparent state.
    hover(fan, QEvent::HoverEnter);
    EXPECT_EQ(kittest::pixel(fan, edge.x(), edge.y()), kittest::hex("#4D4D4D"));
    hover(fan, QEvent::HoverLeave);
    EXPECT_EQ(kittest::pixel(fan, edge.x(), edge.y()), kittest::hex("#006CE1"));

    // Untitled entries style only their icon.
    SidebarItem* drawer = item(bar, "drawer");
    hover(drawer, QEvent::HoverEnter);
    EXPECT_EQ(drawer->styleSheet(), "");
    EXPECT_EQ(drawer->iconLabel()->styleSheet(), "background-color: #4D4D4D; border-radius: 4px;");
}

TEST(Sidebar, SelectPropertyAlwaysNotifies) {
    SidebarWidget bar;
    SidebarItem* hw = item(bar, "hwinfo");
    QSignalSpy changed(hw, &SidebarItem::selectChanged);
    // Each write of "select" emits, even when the value stays the same: two writes of false give
    // two signals.
    hw->setProperty("select", false);
    hw->setProperty("select", false);
    EXPECT_EQ(changed.size(), 2);
    QSignalSpy expand(&bar, &SidebarWidget::expandChanged);
    // Unlike "select", "expand" emits only on a change: false on a collapsed bar is silent, and
    // true then gives the one signal.
    bar.setProperty("expand", false);
    EXPECT_EQ(expand.size(), 0);
    bar.setProperty("expand", true);
    EXPECT_EQ(expand.size(), 1);
}

// Right to left (-reverse) the pages keep the drawer's room on their right:
// the drawer lies there, and grows leftwards when expanded. A picture of
// it goes to $SIDEBAR_SHOT when set.
TEST(Sidebar, RightToLeftItLiesOnTheRightEdge) {
    QWidget content;
    content.resize(1280, 688);
    content.setLayoutDirection(Qt::RightToLeft);
    SidebarWidget bar(&content);
    content.show();  // a hidden widget's moves and resizes wait for its showing
    // The caller asks for x 0, but the bar places itself at the right edge: 1280 - 56 = 1224.
    bar.setGeometry(0, 0, 56, 688);
    EXPECT_EQ(bar.geometry(), QRect(1224, 0, 56, 688));
    QTest::mousePress(item(bar, "drawer"), Qt::LeftButton);
    // The right edge stays at 1280 while the width grows, so x becomes 1280 - 248 = 1032.
    EXPECT_EQ(bar.geometry(), QRect(1032, 0, 248, 688));
    // The bar follows its parent's new width without a call of its own, to x 1118.
    content.resize(1366, 688);
    EXPECT_EQ(bar.x(), 1366 - 248);
    if (const QString shot = qEnvironmentVariable("SIDEBAR_SHOT"); !shot.isEmpty()) {
        content.setStyleSheet("background-color: #181818;");
        EXPECT_TRUE(content.grab().save(shot));
    }
    // A change of direction alone must move the bar back to the left edge.
    content.setLayoutDirection(Qt::LeftToRight);
    EXPECT_EQ(bar.x(), 0);
}

// Right to left the pages' frame keeps the collapsed sidebar's room on the
// right, where the sidebar lies: the head line and the content end left of
// it, as they start right of it left to right.
TEST(Sidebar, APageKeepsClearOfItInBothDirections) {
    for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(direction == Qt::RightToLeft ? "right to left" : "left to right");
        QWidget content;
        content.setLayoutDirection(direction);
        content.resize(1280, 688);
        PageWidget page(&content);
        page.setGeometry(0, 0, 1280, 688);
        SidebarWidget bar(&content);
        content.show();
        bar.setGeometry(0, 0, 56, 688);
        // Layouts normally wait for a posted event; activating them places the children now. The
        // page goes first, since it gives the head widget the size that its own layout divides.
        page.layout()->activate();
        page.GetHeadWidget()->layout()->activate();
        const QRect side = bar.geometry();
        for (QWidget* w : {static_cast<QWidget*>(page.GetHeadWidget()->GetTopLeftWidget()), page.GetCustomWidget()}) {
            // Mapped into the content's coordinates, the ones the bar's geometry is in, so that
            // the two rectangles can be compared.
            const QRect at(w->mapTo(&content, QPoint(0, 0)), w->size());
            EXPECT_FALSE(at.intersects(side)) << w->objectName().toStdString() << " " << at.x() << "+" << at.width();
        }
        content.setLayoutDirection(direction == Qt::RightToLeft ? Qt::LeftToRight : Qt::RightToLeft);
        // Delivers what the change of direction has queued before the positions are read again.
        QCoreApplication::sendPostedEvents();
        page.layout()->activate();
        // The bar's geometry is read anew below, because the bar has changed sides as well.
        const QRect after(page.GetCustomWidget()->mapTo(&content, QPoint(0, 0)), page.GetCustomWidget()->size());
        EXPECT_FALSE(after.intersects(bar.geometry())) << "after a change of direction";
    }
}

}  // namespace
