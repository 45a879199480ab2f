// The mask the manager's GPIO operations without a mask pass on.
#pragma once

namespace gpio_masks {

enum class Use { Get, SetDirection, SetLevel };

// 1 for a single pin (0..23, 48..55, 64..71); for the bank id by the pin
// type and, on the default pin type, the extended-I/O flag (not 0, unknown
// included: 0xffffff); 0 for any other id. False when the call is refused:
// a bank direction change on the DIO pin types.
bool derivedMask(Use use, unsigned int id, int pinType, int extIoFlag, unsigned int* mask);

}  // namespace gpio_masks
