// The failover page's pictures with a wizard-link client driving the
// device during the walk (the run's scripts/panelapp-demo.sh): the
// configuration view with a cabling message and the display view. Without
// such a client the views never come, so the walk asks for them only when
// started with "--with-wizard".
#pragma once

#include <QStringList>

namespace shots {

struct ShotContext;

void registerFailoverWizardVariants();

// The on-request mode's account of the failover page, one item a line:
//   view <0 set-up | 1 configuration | 2 display>
//   card <n> <address> <host|peer> <light 0 green, 1 yellow, 2 red>
//   failoverlink <n> <standby|inactive|failover|primary|other>
//   tray <status>,<status>... (the last summary the page gave the tray)
// watchFailoverPage starts following the tray summary.
void watchFailoverPage(ShotContext& c);
QStringList describeFailoverPage(ShotContext& c);

}  // namespace shots
