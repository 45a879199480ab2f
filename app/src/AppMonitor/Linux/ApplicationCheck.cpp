// Alone in its file: a test program that defines sampleWindowOpened
// itself links that one instead of this.
#include "ProcessCheck.h"

namespace appMonitor {

void sampleWindowOpened() {}

}  // namespace appMonitor
