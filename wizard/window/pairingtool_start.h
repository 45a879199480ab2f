// pairingtool's start before the event loop: one copy per user session,
// the log, the frameless window on the primary screen. main() makes the
// application object around it; tests call the steps themselves.
#pragma once

#include <QString>
#include <functional>

class MainWindow;
class QLockFile;

namespace pairingtool {

// The single-copy lock's file in the system's temporary folder.
QString lockPath();

// Takes the lock (at most 100 ms); otherwise the warning box through the
// window hooks and false: nothing else is started.
bool takeSingleCopyLock(QLockFile& lock);

// The log, the version line and the window: frameless, titled, sized from
// the primary screen's available area, shown there.
MainWindow* openWindow();

// Both in order: the window, or nullptr when another copy runs (then no
// log is started and no window made).
MainWindow* start(QLockFile& lock);

// The program's start and end around its event loop (main, and the
// two-device test that runs the wizard as the program does): the
// process's own lock and the window; at the end the discovery listener
// stopped while the log and the application still stand, the lock
// released, then the log closed.
MainWindow* startProgram();
void finishProgram();

// The signals runProgram catches (SIGTERM, SIGINT, SIGHUP: a log-out, a
// shutdown, Ctrl-C) end the program as the close button does: the devices
// released, the link's close flush given its second.
void endOnUnixSignals(MainWindow& window);

// The whole program, main()'s body: the application object, the start,
// the event loop, the end. Every way out (the close button, the tray's
// Exit, SIGTERM, SIGINT or SIGHUP) quits the event loop and ends here, so
// nothing of the program is left when the process's statics go.
// `started` runs once the window is up (a test's hand on the window).
int runProgram(int argc, char** argv, const std::function<void(MainWindow&)>& started = {});

}  // namespace pairingtool
