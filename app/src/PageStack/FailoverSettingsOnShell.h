// The failover page's settings on the shell's: the program's store, or a
// test's own once installed there.
#pragma once

#include "FailoverSettings.h"

namespace shell {

playerfailover::FailoverSettings& failoverSettings();

}  // namespace shell
