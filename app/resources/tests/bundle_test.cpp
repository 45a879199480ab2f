/*
 * Reads the compiled-in resource bundle through Qt's ":/" paths and checks that it is complete and
 * looks right. Two tables hold the expected pictures and status dots; the tests walk them, load
 * each image and compare sizes and pixels, while one test counts the files. The last test puts the
 * bundled style sheet on the whole application, draws a small window and looks for the theme's
 * colours in the shot, then takes the sheet off again.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QVBoxLayout>

#include "kit_test_support.h"

namespace {

// One expected picture; the name is relative to resources/images/ in the bundle, and the size is
// in pixels.
struct Listed {
    const char* name;
    int width;
    int height;
};

// The pictures the application and its pages name, at their sizes.
const Listed kImages[] = {
    {"Ellipse2.png", 5, 4},
    {"file.png", 20, 20},
    {"Line.png", 248, 24},
    {"link.png", 24, 24},
    {"buzzer.png", 24, 24},
    {"failover.png", 24, 24},
    {"fan_control.png", 24, 24},
    {"display.png", 48, 48},
    {"handle_disable.png", 22, 22},
    {"HW_info.png", 24, 24},
    {"failover_led.png", 24, 24},
    {"pre_check.png", 24, 24},
    {"expand2.png", 24, 24},
    {"control-settings.png", 24, 24},
    {"info.png", 20, 20},
    {"HDMI_ON.png", 24, 24},
    {"IO.png", 24, 24},
    {"more_vertical.png", 24, 24},
    {"pre_check_hover.png", 24, 24},
    {"kyb.png", 99, 60},
    {"WD.png", 24, 24},
    {"close.png", 24, 24},
    {"previous-page.png", 16, 14},
    {"app-icon.png", 20, 20},
    {"handle_normal.png", 22, 22},
    {"image.png", 1224, 688},
    {"toast_error.png", 24, 24},
    {"expand.png", 24, 24},
    {"Error.png", 84, 84},
    {"pwr_sch.png", 24, 24},
    {"toast_success.png", 24, 24},
    {"HDMI_OFF.png", 24, 24},
    {"icon.png", 18, 12},
    {"USB.png", 24, 24},
    {"handle_hover.png", 22, 22},
    {"filter.png", 24, 24},
    {"router.png", 100, 100},
    {"handle_press.png", 22, 22},
    {"laptop.png", 120, 100},
    {"monitor.png", 24, 24},
    {"dropdown.png", 24, 24},
    {"help.png", 24, 24},
    {"I2C.png", 24, 24},
    {"next.png", 24, 24},
    {"pre_uncheck.png", 24, 24},
    {"switchtheme.png", 24, 24},
    {"drawer.png", 24, 24},
    {"maximize.png", 24, 24},
    {"minimize.png", 24, 24},
    {"notice.png", 84, 84},
    {"device.png", 40, 40},
};

// The tray's status dots and their colours.
const std::pair<const char*, const char*> kDots[] = {
    {"appmonitor/running.png", "#248DFF"},      {"appmonitor/not_running.png", "#FAE57D"},
    {"appmonitor/not_response.png", "#E75B4B"}, {"appmonitor/not_monitor.png", "#666666"},
    {"failover/normal.png", "#6FC371"},         {"failover/failover.png", "#FAE57D"},
    {"failover/fail.png", "#E75B4B"},           {"failover/no_connected.png", "#666666"},
};

// The total is the two tables plus the sheet: 51 pictures, 8 dots and style.qss make 60. A file
// added to the bundle under these roots needs the number raised here.
TEST(Bundle, HoldsTheSixtyFiles) {
    int files = 0;
    for (const char* root : {":/resources", ":/style.qss"}) {
        // A root that is itself a file counts as one, since a directory iterator finds nothing
        // inside it. A missing root adds nothing, so it shows up as a total that is too low.
        if (QFileInfo(root).isFile()) {
            ++files;
            continue;
        }
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++files;
        }
    }
    EXPECT_EQ(files, 60);
}

TEST(Bundle, EveryPictureAtItsSize) {
    for (const Listed& picture : kImages) {
        // A picture that is missing or cannot be decoded loads as a null image of size 0 x 0: the
        // size check fails, the pixel loops do not run, and the blank check fails too, both naming
        // the picture.
        const QImage image(QStringLiteral(":/resources/images/") + picture.name);
        EXPECT_EQ(image.size(), QSize(picture.width, picture.height)) << picture.name;
        // Drawn, not blank.
        bool drawn = false;
        for (int y = 0; y < image.height() && !drawn; ++y)
            for (int x = 0; x < image.width() && !drawn; ++x) drawn = image.pixelColor(x, y).alpha() > 0;
        EXPECT_TRUE(drawn) << picture.name;
    }
}

TEST(Bundle, StatusDotsAreDiscsOfTheirColour) {
    for (const auto& [name, colour] : kDots) {
        SCOPED_TRACE(name);
        const QImage dot(QStringLiteral(":/resources/statusindicator/") + name);
        // Fatal, because the pixel reads below need a full 10 x 10 image; it ends the test at the
        // first wrong dot.
        ASSERT_EQ(dot.size(), QSize(10, 10));
        // Pixels 3 to 6 each way are the 16 in the middle of the disc, clear of its smoothed edge.
        // The comparison covers alpha too, so they must be opaque.
        for (int y = 3; y <= 6; ++y)
            for (int x = 3; x <= 6; ++x) EXPECT_EQ(dot.pixelColor(x, y), QColor(colour)) << x << "," << y;
        for (const QPoint corner : {QPoint(0, 0), QPoint(9, 0), QPoint(0, 9), QPoint(9, 9)})
            EXPECT_EQ(dot.pixelColor(corner).alpha(), 0);
    }
}

TEST(Bundle, StyleSheetGivesTheDarkLook) {
    QFile file(":/style.qss");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    {
        // The inner block destroys the window before the application's style sheet is reset below.
        QWidget window;
        window.resize(200, 80);
        auto* layout = new QVBoxLayout(&window);
        auto* label = new QLabel("HIIH");
        QFont font = label->font();
        // Large upright strokes contain pixels wholly in the text colour, not just blends with the
        // background.
        font.setPixelSize(40);
        label->setFont(font);
        layout->addWidget(label);
        const QImage image = kittest::shot(&window);
        EXPECT_EQ(image.pixelColor(2, 2), QColor("#000000"));
        EXPECT_TRUE(kittest::hasColour(image, image.rect(), QColor("#F5F5F5"), 6));
        EXPECT_FALSE(kittest::hasColour(image, image.rect(), QColor("#FFFFFF"), 2));
    }
    qApp->setStyleSheet(QString());
}

}  // namespace
