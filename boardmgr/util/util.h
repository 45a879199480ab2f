// Small helpers shared by libboardmgr: logging into libboardio's log, the
// DMI board name, case-blind key matching, trimming and the Kyb mini PC test.
#pragma once

#include <string>
#include <vector>

class DmiData;

namespace UTIL {

// printf-style lines into libboardio's log (levels 0 debug, 1 info, 2 error).
// A debug line is formatted only when libboardio keeps debug lines
// (DebugLinesKept, util/board_log_level.h).
void Log_Debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The DMI board name, trimmed; empty when it cannot be read.
std::string GetModelName();

// Reads the DMI OEM string 8 record and parses it into dmi. 1 when a record
// was handed to the parser (whatever it answered), 0 otherwise.
int GetDMIstringParsedData(DmiData& dmi);

// Both trimmed and upper-cased, the key occurs in the text. Empty never matches.
bool ContainsCString(const std::string& text, const std::string& key);
// ContainsCString holds for one of the keys.
bool ContainsVectorElm(const std::string& text, const std::vector<std::string>& keys);

std::string LTrim(const std::string& s);
std::string RTrim(const std::string& s);
std::string Trim(const std::string& s);
std::string ToUpper(const std::string& s);

// The firmware's BIOS version starts with the Kyb mini PC's prefix.
bool IsKybMiniPcDevice();

// Loads one kernel module with modprobe; true when it loaded.
bool ProbeModule(const std::string& name);

}  // namespace UTIL
