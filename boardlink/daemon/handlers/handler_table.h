// The category handlers by the value of "type".
#pragma once

#include <string>

#include "handlers/handler.h"

namespace boardlink::daemon {

// The handler of a category (exact comparison); nullptr for a category
// without one ("display", anything unknown).
Handler findHandler(const std::string& category);

}  // namespace boardlink::daemon
