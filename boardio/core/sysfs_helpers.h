// Shared helpers of the device back-ends: one kernel attribute at a time,
// node lookup, and busy waits for short hardware sequences.
#pragma once

#include <cstddef>
#include <ctime>

namespace boardio {

// First line of directory/attribute without its last character (the
// newline), as a heap text the caller frees with free(); null on failure or
// when nothing was read.
char* sysfs_read_attr(const char* directory, const char* attribute);

// Writes value in decimal (no newline) to an existing attribute.
// 0, or the errno of the failed open or of the refused write.
int sysfs_write_attr(const char* directory, const char* attribute, int value);

// First entry (listing order, "." and ".." included) matching the
// shell-style pattern: 0 and "directory/name" in output, else 2.
int findNodeByPattern(const char* directory, const char* pattern, char* output, size_t outputSize);

// First entry whose attribute reads exactly `wanted`: 0 and the entry path
// in output, else 2 with output untouched.
int findSysNode(const char* directory, const char* attribute, const char* wanted, char* output, size_t outputSize);

// The hwmon device folder ("/sys/class/hwmon/hwmonN") whose "name" reads
// exactly `name`: 0 and the folder in output, else 2. The folder found is
// kept for the process and used again while its "name" still reads so (one
// small read instead of a walk over the class); otherwise the class is
// searched again, as the kernel numbers devices anew when drivers reload.
int findHwmonByName(const char* name, char* output, size_t outputSize);

// lstat of the path succeeds (a dangling link counts).
bool isDeviceExist(const char* path);

// base multiplied exponent times; 1 for exponent <= 0.
double pow(double base, int exponent);

// Whole microseconds from start to end, truncated toward zero.
long diff_in_us(timespec start, timespec end);

// Busy waits on the thread's CPU-time clock; never sleeps. Always 1.
int delayMicroSeconds(double microseconds);
int delayMilliSeconds(double milliseconds);

}  // namespace boardio
