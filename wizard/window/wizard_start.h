// What pairingtool's main does once its application object exists: the
// single-instance lock, the log, the frameless window on the primary
// screen with the style sheet and icon. The program and the scenario test
// start the wizard with it.
#pragma once

class MainWindow;

namespace wizardstart {

// The window, shown; null when another copy runs (the box was shown).
MainWindow* startWizard();
// The end, after the window is gone: the discovery listener stopped, the
// lock released.
void finishWizard();

}  // namespace wizardstart
