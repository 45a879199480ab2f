// The kernel's sysfs GPIO attributes of one line ("<node>/direction",
// "<node>/value") and the class's export file. Shared by the GPIO families
// and the buzzer line.
#pragma once

#include <cstddef>
#include <string>

namespace boardio {

// "/sys/class/gpio/gpio<line>".
std::string gpioNodePath(unsigned int line);

// First word of the attribute into word (at most wordSize - 1 characters).
// 0, the errno of a failed open, or -1 when closing fails.
int sysfs_read_direction_attr(const char* node, char* word, size_t wordSize);
int sysfs_read_level_attr(const char* node, char* word, size_t wordSize);

// "in" when input is 1, else "out" / "1" when high is 1, else "0".
// 0, or the errno of a failed open; the write itself is not checked.
int sysfs_write_direction_attr(const char* node, int input);
int sysfs_write_level_attr(const char* node, int high);

// Writes the line number to "/sys/class/gpio/export" when it opens. Always 0.
int sysfs_export_gpio_attr(int line);

}  // namespace boardio
