// Where boardctld's log lines go: the board manager's logger in the daemon
// (manager_board.h), a recorder in tests. Lines arrive formatted; a text
// taken from outside (a received command) is never used as a format.
#pragma once

#include <string>

namespace boardctl {

// A received text as a log line may show it: control bytes (a line feed
// would start a line of the sender's making) and the backslash are written
// as C escapes, "\n", "\t", "\r", "\\" and "\xNN".
std::string printable(const std::string& text);

class ControlLog {
public:
    virtual ~ControlLog() = default;
    virtual void debugLine(const std::string& text) = 0;
    virtual void errorLine(const std::string& text) = 0;

    // printf-style front ends.
    void debug(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void error(const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace boardctl
