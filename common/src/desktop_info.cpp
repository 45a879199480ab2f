/*
 * Reads the session's desktop variables once, when a DesktopInfo is built, and moves Wayland
 * sessions to Qt's X11 platform plugin.
 */
#include "common/desktop_info.h"

#include <QtGlobal>

namespace {
QString variable(const char* name) { return qEnvironmentVariable(name); }
}  // namespace

DesktopInfo::DesktopInfo()
    : currentDesktop_(variable("XDG_CURRENT_DESKTOP")),
      sessionType_(variable("XDG_SESSION_TYPE")),
      waylandDisplay_(variable("WAYLAND_DISPLAY")),
      kdeFullSession_(variable("KDE_FULL_SESSION")),
      gnomeDesktopSessionId_(variable("GNOME_DESKTOP_SESSION_ID")),
      desktopSession_(variable("DESKTOP_SESSION")) {}

bool DesktopInfo::waylandDetected() const {
    if (sessionType_ == QLatin1String("wayland")) return true;
    return waylandDisplay_.contains(QLatin1String("wayland"), Qt::CaseInsensitive);
}

// Must run before the QGuiApplication is built, which reads QT_QPA_PLATFORM; on Wayland a value
// already set is replaced.
void wayland_desktop_param() {
    DesktopInfo info;
    if (info.waylandDetected()) qputenv("QT_QPA_PLATFORM", "xcb");
}

