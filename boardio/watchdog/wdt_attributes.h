// Reading a watchdog's class attributes, shared by both watchdog back-ends.
#pragma once

namespace boardio::wdtattr {

// Outcome of a class-directory read.
enum class Read { Ok, NoDevice, Unreadable };

// Finds the class directory of the watchdog with this identity and reads one
// attribute (first line, without newline). NoDevice logs
// "%s - GetWDTDevice errno %d" under tag/function; a directory that is gone
// is NoDevice without a line.
Read readAttribute(const char* identity, const char* attribute, const char* tag, const char* function, char* out,
                   unsigned outSize);

// The three operations both back-ends share: 1, -1 for a null output, -2
// without the watchdog, 0 for an unreadable attribute.
int getStatus(const char* identity, const char* tag, const char* function, bool* running);

}  // namespace boardio::wdtattr
