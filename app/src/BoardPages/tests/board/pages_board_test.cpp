// The buzzer and I2C pages end to end: boardlinkd as a child on an emulated
// model board, the pages (as uid 65534, offscreen) reaching it through the
// facade and libeapi.so.0.
#include <QTextEdit>

#include "BuzzerCustomWidget.h"
#include "I2CControlCustomWidget.h"
#include "TeskButton.h"
#include "TeskSliderWidget.h"
#include "TeskSwitchButton.h"
#include "TeskTextBox.h"
#include "emu/i2c_bus.h"
#include "pages_on_board.h"
#include "toast_texts.h"

namespace {

using boardpages::testing::PagesOnBoard;
const std::string kDesignWare = "Synopsys DesignWare I2C adapter";

TEST_F(PagesOnBoard, BuzzerSoundsTheRowsTone) {
    startDaemon();
    BuzzerCustomWidget page(asDesktopUser());
    // The board's clock offset advances by the tone's length instead of the test sleeping through
    // it, so even the 30000 ms tone is quick.
    const long long before = board().clockOffsetNs();
    // The emitted signal is handled before the next line runs, so tones and clock are checked
    // without waiting.
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 1);
    // An untouched page plays 37 Hz: 1193182 / 37 is 32248, sent as low byte 0xF8 and then high
    // byte 0x7D. The margin of 1 allows either rounding.
    EXPECT_NEAR(lastDivisor(), 1193182 / 37, 1);
    EXPECT_GE(board().clockOffsetNs() - before, 1000LL * 1000 * 1000) << "the tone lasts its 1000 ms";
    page.freqRow()->setSliderValue(32767);
    page.durationRow()->setSliderValue(30000);
    const long long second = board().clockOffsetNs();
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 2);
    EXPECT_NEAR(lastDivisor(), 1193182 / 32767, 1);
    EXPECT_GE(board().clockOffsetNs() - second, 30000LL * 1000 * 1000);
    emit page.resetButton()->pressed();
    EXPECT_EQ(speakerTones(), 2) << "Reset sends nothing";
}

// The page is left at the same defaults that sounded a tone above, so the silence comes from the
// missing daemon.
TEST_F(PagesOnBoard, BuzzerWithoutTheDaemonDoesNothing) {
    BuzzerCustomWidget page(asDesktopUser());
    emit page.testButton()->pressed();
    EXPECT_EQ(speakerTones(), 0);
}

class I2cPageOnBoard : public PagesOnBoard {
protected:
    void SetUp() override {
        PagesOnBoard::SetUp();
        using namespace emu::i2c;
        // Address 0x50 answers on two DesignWare buses with different contents, so a read tells
        // which bus was used; 0x51 exists only on the SMBus adapter.
        addAdapter(board(), 2, kPlainAdapter, kDesignWare);
        addAdapter(board(), 10, kPlainAdapter, kDesignWare);
        addAdapter(board(), 0, kPlainAdapter, "SMBus I801 adapter");
        std::vector<uint8_t> two(32, 0x22), ten(32, 0);
        ten[16] = 0x00, ten[17] = 0x7F, ten[18] = 0xA5;
        addDevice(board(), 2, 0x50, 1, two);
        addDevice(board(), 10, 0x50, 1, ten);
        addDevice(board(), 0, 0x51);
    }
    template <typename T>
    T* child(QWidget& page, const char* name) {
        T* w = page.findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void type(QWidget& page, const char* box, const QString& text) {
        child<TeskTextBox>(page, box)->setEditText(text);
        emit child<TeskTextBox>(page, box)->TriggerValidator();
    }
    static QStringList toasts(QWidget& page) { return toastTexts(page); }
};

TEST_F(I2cPageOnBoard, ReadsAndWritesTheFirstAnsweringDesignWareBus) {
    startDaemon();
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x50");
    type(page, "commandEdit", "16");
    type(page, "byteCntEdit", "3");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    // Registers 16 to 18 of bus 10 come back, not bus 2's 0x22 bytes, which also shows that 16 was
    // taken as decimal.
    EXPECT_EQ(child<QTextEdit>(page, "ContentEdit")->toPlainText(), "0x00 0x7F 0xA5 ") << toasts(page).join("|").toStdString();

    child<TeskSwitchButton>(page, "switchBtn")->setSwitchValue(true);
    emit child<TeskSwitchButton>(page, "switchBtn")->notifySwitchValueChanged();
    type(page, "commandEdit", "32");
    // Content bytes are read as hex with or without the prefix; the byte count of 3 still stands
    // from the read.
    child<QTextEdit>(page, "ContentEdit")->setPlainText("1 ff 0x10");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Applied successfully."));
    EXPECT_EQ(emu::i2c::registers(board(), 10, 0x50, 32, 3), (std::vector<uint8_t>{0x01, 0xFF, 0x10}));
    // Bus 2's 0x22 bytes end at register 31, so 32 reads 0x00 unless the write, whose first byte
    // is 0x01, went there.
    EXPECT_EQ(emu::i2c::registers(board(), 2, 0x50, 32, 1), std::vector<uint8_t>{0x00}) << "bus 2 untouched";
}

TEST_F(I2cPageOnBoard, DeviceOnlyOnAnotherAdapterIsNotFound) {
    startDaemon();
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x51");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Apply failed : Device Not Found")) << toasts(page).join("|").toStdString();
}

// The fixture does hold 0x50, so the message here comes from the unreachable daemon and not from a
// missing device.
TEST_F(I2cPageOnBoard, WithoutTheDaemonNothingIsFound) {
    I2CControlCustomWidget page(asDesktopUser());
    type(page, "addressEdit", "0x50");
    emit child<TeskButton>(page, "ApplyBtn")->pressed();
    EXPECT_TRUE(toasts(page).contains("Apply failed : Device Not Found")) << toasts(page).join("|").toStdString();
}

}  // namespace
