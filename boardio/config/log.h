// The library's log: one rotating file per process ("/var/log/brivanta/log.txt",
// falling back to "logs/log.txt" below the working directory), with an
// optional copy on the console. Lines read "[tag] : text".
//
//   Log_Debug(TAG, "fan %d at %d rpm", id, rpm);   // printf style, level 0
//   Log_Info(...)  level 1,  Log_Error(...) level 2
//   PrintLog(level, tag, text)                      // text written as it stands
//
// A line below the configured threshold costs one comparison. Errors are
// written at once, with everything before them; while debug lines are kept,
// every line is. Otherwise info lines wait in the file's buffer for at most
// half a second (a write per line would cost more than what a bridge request
// does) and are written out when the process exits or forks.
#pragma once

#include "config/log_tags.h"

namespace boardio {

struct LogConfig {
    int level = 0;         // threshold: 0 debug, 1 info, 2 error
    bool console = false;  // copy every line to the console
};

// The process-wide settings. Level 0 and no console until the settings are
// loaded from config.xml (LoadLogSettings).
LogConfig& logConfig();

// Lines of at most 8191 characters; a format without '%' is written as it
// stands and its arguments are ignored.
void Log_Debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// "[tag] : text", cut at 8192 characters; the text is not a format.
void PrintLog(int level, const char* tag, const char* text);
// A finished line.
void PrintLog(int level, const char* line);

// The settings config.xml gives ("MinLogLevel", "ConsoleLog"); level 1 and
// no console when the file says nothing or cannot be read.
LogConfig GetLogConfigFromConfigFile();
// Reads the settings into logConfig(); done once when libboardio.so loads.
void LoadLogSettings();

// While on, the calling thread's info lines are counted, not written, and
// so are its error lines of a kind (the line's start, digits left out)
// already written this second by any thread that holds lines back; not
// while debug lines are kept: someone reads along then. Returns the count
// since the last call on this thread and starts it again.
unsigned HoldInfoLines(bool hold);

// Writes out the lines waiting in the file's buffer now.
void FlushLog();

// Creates the file logger now (normally the first written line does it).
void initLogger();

// Drops the file logger so the next line creates it again, on the board the
// process runs on now. Tests only.
void ResetLoggerForTesting();

}  // namespace boardio
