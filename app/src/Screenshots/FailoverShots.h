// The failover page's pictures with a wizard-link client driving the
// device during the walk (the run's scripts/panelapp-demo.sh): the
// configuration view with a cabling message and the display view. Without
// such a client the views never come, so the walk asks for them only when
// started with "--with-wizard".
#pragma once

namespace shots {

void registerFailoverWizardVariants();

}  // namespace shots
