// The desktop-session check that picks the X11 plug-in under Wayland.
#include <gtest/gtest.h>

#include <QByteArray>

#include "common/desktop_info.h"

namespace {

// One row of the table: the two variables as the test sets them, and whether Wayland must be
// detected from them.
struct Env {
    const char* sessionType;  // null: not set
    const char* waylandDisplay;
    bool detected;
};

class SessionEnv : public ::testing::TestWithParam<Env> {
protected:
    void SetUp() override {
        saved_ = qgetenv("QT_QPA_PLATFORM");
        // A known starting value that differs from "xcb", so the test can tell a platform left
        // alone from one that was forced.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        set("XDG_SESSION_TYPE", GetParam().sessionType);
        set("WAYLAND_DISPLAY", GetParam().waylandDisplay);
    }
    void TearDown() override {
        qputenv("QT_QPA_PLATFORM", saved_);
        qunsetenv("XDG_SESSION_TYPE");
        qunsetenv("WAYLAND_DISPLAY");
    }
    // Null removes the variable while "" sets it to an empty value; the row with a null type and
    // an empty display uses both.
    static void set(const char* name, const char* value) {
        if (value)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    QByteArray saved_;
};

// Checks the detection first, then its effect: the platform becomes "xcb" when detected and must
// otherwise keep the "offscreen" of SetUp.
TEST_P(SessionEnv, ForcesXcbOnlyUnderWayland) {
    EXPECT_EQ(DesktopInfo().waylandDetected(), GetParam().detected);
    wayland_desktop_param();
    EXPECT_EQ(qgetenv("QT_QPA_PLATFORM"), GetParam().detected ? "xcb" : "offscreen");
}

// Tests are named by row index, case0 to case6, so a row inserted in the middle renames those
// after it.
INSTANTIATE_TEST_SUITE_P(Cases, SessionEnv,
                         ::testing::Values(Env{"wayland", nullptr, true},       // exact session type
                                           Env{"Wayland", nullptr, false},      // case counts for the type
                                           Env{"x11", "WAYLAND-1", true},       // not for the display
                                           Env{"x11", "wayland-0", true},
                                           Env{"x11", nullptr, false},
                                           Env{nullptr, "", false},
                                           Env{"waylandx", ":1", false}),       // exact, not a prefix
                         [](const ::testing::TestParamInfo<Env>& info) { return "case" + std::to_string(info.index); });

TEST(DesktopInfo, ReadsTheSixVariables) {
    qputenv("XDG_CURRENT_DESKTOP", "GNOME");
    qputenv("KDE_FULL_SESSION", "true");
    qputenv("GNOME_DESKTOP_SESSION_ID", "this-is-deprecated");
    qputenv("DESKTOP_SESSION", "gnome");
    // Built only after the variables are set, so the values are there whether it reads them on
    // construction or on each call.
    DesktopInfo info;
    EXPECT_EQ(info.currentDesktop(), "GNOME");
    EXPECT_EQ(info.kdeFullSession(), "true");
    EXPECT_EQ(info.gnomeDesktopSessionId(), "this-is-deprecated");
    EXPECT_EQ(info.desktopSession(), "gnome");
    // Removed so that later tests in this process do not see them; the checks above are EXPECTs,
    // so a failed one still gets here.
    for (const char* v : {"XDG_CURRENT_DESKTOP", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID", "DESKTOP_SESSION"})
        qunsetenv(v);
}

}  // namespace
