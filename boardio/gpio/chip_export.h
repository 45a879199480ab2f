#pragma once

namespace boardio {

// Exports every line of the chip whose device path carries chipName that has
// no node yet. -2 when "/sys/class/gpio" cannot be listed, else 1 (also when
// no chip matched).
int exportChipLines(const char* chipName);

}  // namespace boardio
