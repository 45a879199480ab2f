// This device's key, as the service names the device in pair tables.
#pragma once

#include <QString>

namespace playerfailover {

// Lower-case hexadecimal MD5 of the machine id (read through the platform
// layer, trimmed); the MD5 of nothing when the id cannot be read, as the
// service does.
QString GenCurrentKybKey();

}  // namespace playerfailover
