// The desktop session a Qt program starts in. Under Wayland the programs
// run on the X11 platform plug-in: wayland_desktop_param() chooses it, and
// must run before the application object is made.
#pragma once

#include <QString>

class DesktopInfo {
public:
    // Reads the session's variables from the process environment; one that
    // is not set reads as empty.
    DesktopInfo();

    // The session type is exactly "wayland", or else the Wayland display's
    // name holds "wayland" in any case ("wayland-0", "WAYLAND-1").
    bool waylandDetected() const;

    QString currentDesktop() const { return currentDesktop_; }
    QString sessionType() const { return sessionType_; }
    QString waylandDisplay() const { return waylandDisplay_; }
    QString kdeFullSession() const { return kdeFullSession_; }
    QString gnomeDesktopSessionId() const { return gnomeDesktopSessionId_; }
    QString desktopSession() const { return desktopSession_; }

private:
    QString currentDesktop_;
    QString sessionType_;
    QString waylandDisplay_;
    QString kdeFullSession_;
    QString gnomeDesktopSessionId_;
    QString desktopSession_;
};

// Sets QT_QPA_PLATFORM to "xcb" when the session is a Wayland one.
void wayland_desktop_param();

