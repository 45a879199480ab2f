// On a 1366 x 728 virtual X screen (the test's own xvfb-run): the window
// follows a change of the primary screen.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "shell_test_support.h"

namespace {

TEST(XvfbScreen, ScreenChangeSizesAndCentresTheWindow) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs the virtual X server";
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry(), QRect(0, 0, 1366, 728));
    shelltest::FakeSettings settings;
    shelltest::SettingsScope scope(&settings);
    shelltest::RecordingFactory rec;
    shelltest::Link link;
    shelltest::Api api;
    MainWindow w(nullptr, ShellParts{&link.manager, api.facade.get(), &rec.factory});
    w.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    w.resize(1280, 720);
    w.screenChanged(QRect());
    EXPECT_EQ(w.minimumSize(), QSize(956, 509));
    EXPECT_EQ(w.maximumSize(), QSize(1366, 728));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.pos(), QPoint((1366 - 1280) / 2, (728 - 720) / 2));
}

}  // namespace
