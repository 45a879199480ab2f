// The fan page end to end on a Super I/O and an embedded-controller model
// board: what the firmware stores shows on the page, Apply reaches the
// firmware and the fan chip, and boardctld puts the applied curve back.
#include <QScrollBar>
#include <QTableView>
#include <QWheelEvent>

#include "FanCtrlTableDelegate.h"
#include "emu/fan_attributes.h"
#include "fan_board_support.h"
#include "platform/files.h"

namespace fanboard {
namespace {

namespace fw = emu::fwsetup;

// One model board to run the tests on: name ends up in the test's name, and superIo selects the
// chip's paths and its duty scale.
struct BoardKind {
    const char* name;
    int model;
    bool superIo;
};

// KBS-25A (Super I/O) and KBE-16A (embedded controller).
const BoardKind kBoards[] = {{"SuperIo", 25, true}, {"EmbeddedController", 16, false}};

// Runs each test once per board kind and hides the chips' differences behind helpers. The page
// reads its curves while it is constructed, so tests store firmware options and chip values before
// openPage. From then on the process is an unprivileged user, and changes to the board go through
// asRoot.
class FanPage : public FanPageOnBoard, public ::testing::WithParamInterface<BoardKind> {
protected:
    int model() const override { return GetParam().model; }
    bool superIo() const { return GetParam().superIo; }
    std::string chip() const {
        return superIo() ? "/sys/devices/platform/nct61x6.2592/" : "/sys/devices/platform/it5125_hwmon/hwmon/hwmon3/";
    }
    // Point p (1-based) of chip fan 1: temperature and duty as the chip
    // keeps them (0..255 on the Super I/O, percent on the controller).
    std::pair<std::string, std::string> chipPoint(int p) const {
        const std::string n = std::to_string(p);
        if (superIo()) return {attribute(chip() + "fan1_SFAN_T" + n), attribute(chip() + "fan1_SFAN_D" + n)};
        return {attribute(chip() + "fan1_p" + n + "_on"), attribute(chip() + "fan1_p" + n + "_setpoint")};
    }
    // The duty is written as given, so the caller has to use the chip's own scale: half speed is
    // 128 on the Super I/O and 50 on the controller.
    void setChipPoint(int p, int temperature, int duty) const {
        const std::string n = std::to_string(p);
        if (superIo()) {
            board().writeFile(chip() + "fan1_SFAN_T" + n, std::to_string(temperature) + "\n");
            board().writeFile(chip() + "fan1_SFAN_D" + n, std::to_string(duty) + "\n");
        } else {
            board().writeFile(chip() + "fan1_p" + n + "_on", std::to_string(temperature) + "\n");
            board().writeFile(chip() + "fan1_p" + n + "_setpoint", std::to_string(duty) + "\n");
        }
    }
    // An unreadable attribute gives -1, which no expected speed matches.
    int fanRpm() const { return std::stoi(platform::readFile(chip() + "fan1_input").value_or("-1")); }

    // The firmware's Silent table: fans 1 and 2 at 33, 43, 53, 63 degrees
    // with 20, 40, 60, 80 %.
    void storeSilentPresets() const {
        // Fans follow each other in blocks. The Super I/O's 8 bytes are four temperatures and four
        // duties; the controller's 12 hold four more values in between, each 5 below its
        // temperature.
        const int block = superIo() ? 8 : 12;
        std::vector<uint8_t> table(120, 0);
        for (int fan : {0, 1}) {
            uint8_t* b = table.data() + fan * block;
            for (int k = 0; k < 4; ++k) {
                b[k] = static_cast<uint8_t>(33 + 10 * k);
                if (!superIo()) b[4 + k] = static_cast<uint8_t>(28 + 10 * k);
                // Duties are the last four bytes of either block, hence block - 4. They are in
                // 0..255 on both boards: 51, 102, 153 and 204 for 20, 40, 60 and 80 %.
                b[block - 4 + k] = static_cast<uint8_t>(51 * (k + 1));
            }
        }
        fw::setOptionData(board(), "NSMF_SL", table);
    }
    // A manual curve of fan 1 as the board holds it after a start: in the
    // firmware and on the chip. 35, 45, 55, 65 degrees with duties 64, 128,
    // 191, 255 (25, 50, 75, 100 % on the controller).
    void storeManualCurve() const {
        const int duties[] = {64, 128, 191, 255};
        for (int k = 1; k <= 4; ++k) {
            fw::setOption(board(), "Fan1Temp" + std::to_string(k), 25 + 10 * k);
            // The point number occurs twice in the name: k = 2 sets Fan1FD2RPM2 to 128. The
            // firmware keeps 0..255 on both boards, while the controller's chip gets 50 for the
            // same point.
            fw::setOption(board(), "Fan1FD" + std::to_string(k) + "RPM" + std::to_string(k), duties[k - 1]);
            setChipPoint(k, 25 + 10 * k, superIo() ? duties[k - 1] : 25 * k);
        }
    }
};

// The points of storeSilentPresets as the page shows them, with duties converted to percent.
std::vector<TrigerPoint> silent() { return {{33, 20}, {43, 40}, {53, 60}, {63, 80}}; }

TEST_P(FanPage, ShowsTheStoredModeAndTheStoredManualCurve) {
    // The option holds the board fan mode; 3 maps to fan control mode 3, Silent.
    fw::setOption(board(), "TESKFanMode", 3);
    storeSilentPresets();
    storeManualCurve();
    startDaemons();
    openPage();
    EXPECT_EQ(entries(), (QStringList{"Standard", "Silent", "Performance", "Full Speed", "Manual"}));
    EXPECT_EQ(ui()->ModeSelectBox->currentText(), "Silent");
    EXPECT_EQ(rows(0), silent());
    // A preset can only be looked at; the input fields open up once Manual is chosen, even before
    // Apply.
    EXPECT_FALSE(pageRef().table(0)->delegate()->edtEnabled());
    EXPECT_TRUE(buttonsDisabled());
    choose("Manual");
    EXPECT_EQ(rows(0), (std::vector<TrigerPoint>{{35, 25}, {45, 50}, {55, 75}, {65, 100}}));
    EXPECT_TRUE(pageRef().table(0)->delegate()->edtEnabled());
}

TEST_P(FanPage, AppliedManualCurveReachesTheChipAndResumeRestoresIt) {
    // The controller's points 5 to 10 out of reach: the 4-point curve rules.
    if (!superIo())
        for (int p = 5; p <= 10; ++p) board().writeFile(chip() + "fan1_p" + std::to_string(p) + "_on", "120\n");
    startDaemons();
    openPage();
    choose("Manual");
    // Point 2 at 70 degrees and 60 %; the points above it rise on.
    pageRef().table(0)->model()->setData(1, 70, 60);
    pageRef().table(0)->model()->setData(2, 80, 80);
    pageRef().table(0)->model()->setData(3, 90, 100);
    // The three-argument setData emits no signal, so the page has to be told by hand that values
    // changed.
    pageRef().receivedSettingChanged();
    ui()->ApplyBtn->click();
    EXPECT_EQ(toasts(), QStringList{"Applied successfully."});
    EXPECT_EQ(option("Fan1Temp2"), 70);
    // The 60 % entered for point 2, as 60 * 255 / 100.
    EXPECT_EQ(option("Fan1FD2RPM2"), 153);
    EXPECT_EQ(option("TESKFanMode"), 2);
    const std::pair<std::string, std::string> applied{"70", superIo() ? "153" : "60"};
    EXPECT_EQ(chipPoint(2), applied);
    asRoot([&] {
        // The chip at 70 degrees: the fan runs at point 2's duty.
        board().writeFile(chip() + "temp1_input", "70000\n");
        syncControl();  // the curve's update reached boardctld
        // Changes point 2 on the chip alone, so the old values can only return through boardctld.
        // The 70 degrees lie above the new 45 and below point 3's 80, so point 2 still sets the
        // speed.
        setChipPoint(2, 45, superIo() ? 128 : 28);
    });
    // The chips scale differently: 128 counts as a share of 255, 28 as percent.
    EXPECT_EQ(fanRpm(), superIo() ? std::lround(128.0 * emu::kFanMaxRpm / 255) : 28 * emu::kFanMaxRpm / 100);
    asRoot([&] {
        post("RESUME");
        syncControl();
    });
    EXPECT_EQ(chipPoint(2), applied);
    // Both chips have to reach the same speed again, since 153 of 255 is exactly 60 %.
    EXPECT_EQ(fanRpm(), 3000);
}

TEST_P(FanPage, SilentAppliedRunsSilentWithItsPresetsAsManualCurves) {
    storeSilentPresets();
    startDaemons();
    openPage();
    choose("Silent");
    EXPECT_EQ(rows(0), silent());
    ui()->ApplyBtn->click();
    EXPECT_EQ(toasts(), QStringList{"Applied successfully."});
    EXPECT_EQ(option("TESKFanMode"), 3);
    for (int k = 1; k <= 4; ++k) {
        // Applying a preset also stores its points as the fan's manual curve: k = 1 expects 33
        // degrees and duty 51, which is 20 %.
        EXPECT_EQ(option("Fan1Temp" + std::to_string(k)), 23 + 10 * k) << k;
        EXPECT_EQ(option("Fan1FD" + std::to_string(k) + "RPM" + std::to_string(k)), 51 * k) << k;
    }
    choose("Manual");
    // Manual was chosen but not applied, so Reset goes back to Silent and its curve.
    ui()->ResetBtn->click();
    EXPECT_EQ(ui()->ModeSelectBox->currentText(), "Silent");
    EXPECT_EQ(rows(0), silent());
    EXPECT_TRUE(buttonsDisabled());
}

TEST_P(FanPage, AFailedFirmwareWriteStopsApply) {
    startDaemons();
    // Read before Apply, to prove afterwards that fan 2 was left alone.
    const long long fan2 = option("Fan2Temp1");
    openPage();
    // Injected once the page is open, so loading is unaffected and the first write for fan 1
    // fails.
    asRoot([&] { fw::injectFailure(board(), fw::Failure::NonZeroExit, "Fan1Temp1"); });
    choose("Manual");
    pageRef().table(0)->model()->setData(0, 31, 30);
    // A table may have no model. Where there is one, the 32 would show up in Fan2Temp1 if Apply
    // carried on after fan 1's failure.
    if (pageRef().table(1)->model()) pageRef().table(1)->model()->setData(0, 32, 30);
    ui()->ApplyBtn->click();
    EXPECT_EQ(toasts(), QStringList{"Failed to Apply."});
    EXPECT_EQ(option("Fan2Temp1"), fan2);
    // The changes are still pending, so Apply and Reset stay available.
    EXPECT_FALSE(buttonsDisabled());
}

TEST_P(FanPage, TwoModeFirmwareOffersAutoAndManualOnFourRows) {
    // Without this option the page comes up with two modes and 4-point curves.
    fw::removeOption(board(), "Nolv_Va");
    startDaemons();
    openPage();
    EXPECT_EQ(entries(), (QStringList{"Auto", "Manual"}));
    QTableView* view = pageRef().table(0)->view();
    EXPECT_EQ(view->model()->rowCount(), 4);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QWheelEvent wheel(QPointF(50, 50), QPointF(50, 50), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // True means the viewport consumed the wheel event, although four rows leave nothing to
    // scroll.
    EXPECT_TRUE(QApplication::sendEvent(view->viewport(), &wheel));
}

TEST_P(FanPage, EightPointFirmwareScrollsItsTables) {
    // The 8 is the number of points per curve, which the row count below confirms.
    fw::setOptionData(board(), "Nolv_Va", fw::capabilityData(2, 31, 8, 31));
    startDaemons();
    openPage();
    EXPECT_EQ(entries().size(), 5);
    QTableView* view = pageRef().table(0)->view();
    EXPECT_EQ(view->model()->rowCount(), 8);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    pageRef().resize(1260, 700);
    pageRef().show();
    // The scroll range is worked out during layout, so the page has to be shown and its events
    // handled first.
    QApplication::processEvents();
    // Ends the test here if nothing can scroll, as the wheel check would then mean nothing.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    QWheelEvent wheel(QPointF(50, 50), view->viewport()->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    // An angle delta of -120 is one notch down, which has to move the bar off 0.
    EXPECT_GT(view->verticalScrollBar()->value(), 0);
}

// The suffix, SuperIo or EmbeddedController, has to be unique and free of spaces and punctuation,
// as googletest demands of parameter names.
INSTANTIATE_TEST_SUITE_P(Boards, FanPage, ::testing::ValuesIn(kBoards),
                         [](const ::testing::TestParamInfo<BoardKind>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace fanboard
