// The USB power page end to end on a board with power switches (KBE-16A,
// switches 0..4; the connector records name a switch's ports as "SwNr-"
// and its number + 1): the rows are the board's named switchable ports, a click on a switch reaches the
// emulated switch, and a switch the driver refuses snaps back.
#include <QMouseEvent>
#include <QTableView>

#include <cerrno>

#include "UsbPwrCtrlDelegate.h"
#include "UsbPwrCtrlModel.h"
#include "UsbSwitchCustomWidget.h"
#include "emu/attribute_faults.h"
#include "emu/dmi.h"
#include "emu/usb_power.h"
#include "pages_on_board.h"

namespace {

using boardpages::testing::PagesOnBoard;
using emu::UsbPowerWrite;

class UsbPageOnBoard : public PagesOnBoard {
protected:
    int model() const override { return 16; }

    void SetUp() override {
        PagesOnBoard::SetUp();
        // Switch 1 feeds two connectors, switch 2 none.
        emu::setDmiPortConnectors(board(),
                                  {{"USB1", "SwNr-1"}, {"USB2", "SwNr-2"}, {"USB3", "SwNr-2"}, {"USB4", "SwNr-4"}});
    }
    static std::string switchFile(int nr) { return std::string(emu::kUsbPowerDir) + "/usb_power_switch" + std::to_string(nr); }
    std::string switchValue(int nr) const {
        std::string v = board().readFile(switchFile(nr)).value_or("?");
        while (!v.empty() && v.back() == '\n') v.pop_back();
        return v;
    }

    QStringList names(const UsbPwrCtrlModel& model) const {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r) out << model.data(model.index(r, 0)).toString();
        return out;
    }
    // A mouse release at `at` (relative to the switch's rectangle) on the
    // switch of row `row`; what the delegate returned.
    bool releaseOnSwitch(UsbSwitchCustomWidget& page, int row, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        const QModelIndex cell = page.model()->index(row, 1);
        QStyleOptionViewItem option;
        option.rect = page.table()->visualRect(cell);
        const QRect sw = UsbPwrCtrlDelegate::switchRect(option.rect);
        const QPointF p(sw.topLeft() + at);
        QMouseEvent release(QEvent::MouseButtonRelease, p, p, button, Qt::NoButton, Qt::NoModifier);
        return page.delegate()->editorEvent(&release, page.model(), option, cell);
    }
    bool powered(UsbSwitchCustomWidget& page, int row) { return page.model()->data(page.model()->index(row, 1)).toBool(); }
};

TEST_F(UsbPageOnBoard, RowsFollowTheBoardAndClicksReachItsSwitches) {
    board().writeFile(switchFile(3), "0\n");  // USB4 cut on the board
    startDaemon();
    UsbSwitchCustomWidget page(asDesktopUser());
    page.resize(800, 400);
    page.show();
    ASSERT_EQ(names(*page.model()), (QStringList{"USB1", "USB2 / USB3", "USB4"}));
    EXPECT_EQ(page.model()->portOfRow(2), 3);
    EXPECT_TRUE(powered(page, 0));
    EXPECT_FALSE(powered(page, 2)) << "as the board has it";

    // One pixel outside the 40 x 20 switch, or the right button: nothing.
    EXPECT_FALSE(releaseOnSwitch(page, 2, {-1, 5}));
    EXPECT_FALSE(releaseOnSwitch(page, 2, {40, 5}));
    releaseOnSwitch(page, 2, {20, 10}, Qt::RightButton);
    EXPECT_TRUE(emu::usbPowerWrites(board()).empty());

    // Its corners are inside: USB4 powered up, then USB2 / USB3 cut.
    EXPECT_TRUE(releaseOnSwitch(page, 2, {39, 19}));
    EXPECT_TRUE(powered(page, 2));
    EXPECT_TRUE(releaseOnSwitch(page, 1, {0, 0}));
    EXPECT_FALSE(powered(page, 1));
    EXPECT_EQ(emu::usbPowerWrites(board()), (std::vector<UsbPowerWrite>{{3, 1}, {1, 0}}));
    EXPECT_EQ(switchValue(3), "1");
    EXPECT_EQ(switchValue(1), "0");
}

TEST_F(UsbPageOnBoard, RefusedSwitchSnapsBackAndIsTriedAgain) {
    startDaemon();
    UsbSwitchCustomWidget page(asDesktopUser());
    page.resize(800, 400);
    page.show();
    ASSERT_EQ(page.model()->rowCount(), 3);
    asRoot([&] { emu::refuseAttributeWrites(board(), switchFile(0), EIO); });
    EXPECT_TRUE(releaseOnSwitch(page, 0, {20, 10}));
    EXPECT_TRUE(powered(page, 0)) << "the driver refused: still on";
    EXPECT_EQ(switchValue(0), "1");

    asRoot([&] { emu::refuseAttributeWrites(board(), switchFile(0), 0); });
    EXPECT_TRUE(releaseOnSwitch(page, 0, {20, 10}));
    EXPECT_FALSE(powered(page, 0)) << "the next click tries again";
    EXPECT_EQ(switchValue(0), "0");
}

}  // namespace
