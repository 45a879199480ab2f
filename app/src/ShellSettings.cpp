/*
 * Routes settings() to an installed override, or to the shared store when none is set.
 */
#include "ShellSettings.h"

namespace shell {

ShellSettings& storeSettings();  // StoreSettings.cpp

namespace {
ShellSettings* installed = nullptr;
}

ShellSettings& settings() { return installed ? *installed : storeSettings(); }

void installSettings(ShellSettings* s) { installed = s; }

}  // namespace shell
