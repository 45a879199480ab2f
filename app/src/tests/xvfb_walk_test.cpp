// The screenshot walk in this process, on a virtual X screen: a picture and
// a line per shown page, the diagnostic page, the boxes saved and
// answered, the steps, waits and variants pages register, and the exit by
// the tray.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include "ScreenshotWalk.h"
#include "SidebarWidget.h"
#include "StackedPageWidget.h"
#include "SystemTrayWidget.h"
#include "kit_test_support.h"
#include "shell_test_support.h"

namespace {

TEST(XvfbWalk, PicturesOfEveryShownPageThenExit) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the virtual X server";
    shelltest::FakeSettings settings;
    settings.advanced[0] = 0;  // starts in the tray: the walk shows it
    shelltest::SettingsScope scope(&settings);
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    auto script = std::make_unique<shelltest::ScriptedApi>();
    script->features = {{4, true}, {5, true}, {7, false}, {10, false}};
    shelltest::Api api(std::move(script));
    MainWindow w(nullptr, ShellParts{&link.manager, api.facade.get(), &rec.factory});
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w.resize(1280, 720);
    w.showApplication();

    // A page's own additions: a step that opens a box, a wait that holds
    // until a later state, and a variant.
    int waited = 0;
    bool opened = false;
    shots::registerPage("watchdog", {.before = [&](shots::ShotContext& c) { QTimer::singleShot(0, c.window, &MainWindow::showMessageBox); },
                                     .ready = {}, .waitMs = 0, .variants = {}});
    shots::registerPage("fancontrol", {.before = {}, .ready = [&](shots::ShotContext&) { return ++waited >= 3; },
                                       .waitMs = 2000, .variants = {}});
    shots::registerPage("failover", {.before = {}, .ready = {}, .waitMs = 0,
                                     .variants = {{"led", [&](shots::ShotContext& c) {
                                         opened = true;
                                         QMetaObject::invokeMethod(c.pages->content("failoverPage"), "notifyLedToolTip");
                                     }}}});

    QTemporaryDir dir;
    shots::ScreenshotWalk walk(dir.path());
    walk.watchBoxes();
    QEventLoop loop;
    QObject::connect(w.tray(), &SystemTrayWidget::notifyExitApplication, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    walk.start(&w);
    loop.exec();

    QFile pages(dir.path() + "/pages.txt");
    ASSERT_TRUE(pages.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(pages.readAll()).split('\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& l : lines) names << l.section('\t', 0, 0);
    // The program's own steps add the hardware information page's tabs and
    // the application monitor's views.
    EXPECT_EQ(names, (QStringList{"hwinfo", "hwinfo-fan", "hwinfo-voltage", "fancontrol", "gpiocontrol", "i2ccontrol",
                                  "appmonitor", "appmonitor-legend", "appmonitor-servers", "box-1", "watchdog", "failover",
                                  "failover-led", "pwschdule", "diagnostic", "exit"}));
    const QString shown = "hwinfo,fancontrol,gpiocontrol,i2ccontrol,appmonitor,watchdog,failover,pwschdule";
    EXPECT_EQ(lines[0], "hwinfo\tHardware Information\t1280x720+0+0\t" + shown);
    EXPECT_TRUE(lines[9].startsWith("box-1\t\t")) << lines[9].toStdString();
    EXPECT_TRUE(lines[9].endsWith("Save Unsuccessful!"));
    EXPECT_TRUE(lines[14].startsWith("diagnostic\tDiagnostic\t"));
    EXPECT_GE(waited, 3);
    // Entered from the failover page: its entry stays selected.
    const QImage diagnostic(dir.path() + "/diagnostic.png");
    const int failoverRow = w.sideBar()->findChild<QWidget*>("sidebarItem_failover")->mapTo(&w, QPoint(0, 0)).y();
    EXPECT_TRUE(kittest::hasColour(diagnostic, QRect(0, failoverRow, 56, 42), kittest::hex("#006CE1"), 4));
    EXPECT_TRUE(opened);

    for (const QString& name : names.mid(0, 15)) {
        const QImage picture(dir.path() + "/" + name + ".png");
        ASSERT_FALSE(picture.isNull()) << name.toStdString();
        if (name.startsWith("box")) continue;
        EXPECT_EQ(picture.size(), QSize(1280, 720)) << name.toStdString();
    }
    // The X server's pixels: the selected entry's blue in the sidebar of
    // the fan page, the LED tip's legend only in the variant.
    const QImage fan(dir.path() + "/fancontrol.png");
    EXPECT_TRUE(kittest::hasColour(fan, QRect(0, 32, 56, 200), kittest::hex("#006CE1"), 4));
    const QImage led(dir.path() + "/failover-led.png");
    const QImage plain(dir.path() + "/failover.png");
    EXPECT_TRUE(kittest::hasColour(led, led.rect(), kittest::hex("#6FC371"), 4));
    EXPECT_FALSE(kittest::hasColour(plain, plain.rect(), kittest::hex("#6FC371"), 4));
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
