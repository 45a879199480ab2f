// The check every program and tool makes of its command line before it
// starts anything: "--help" is answered, an option it does not know refused.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace cli {

// An option a program takes, as written ("--replace", "-platform"), and
// whether the argument after it is its value ("--name=value" is taken too).
struct Option {
    std::string_view name;
    bool takesValue = false;
};

enum class Scan {
    All,           // options may come anywhere among the arguments
    UntilCommand,  // the first word starts a command whose arguments are its own
    OptionsOnly    // the program takes no words: one is refused like an unknown option
};

// What main does: std::nullopt to go on; otherwise the exit status to return
// at once. "--help" or "-h" prints `usage` on standard output (0). An option
// not in `known` prints "PROGRAM: unknown option 'X'" and `usage` on
// standard error (2); so does a word ("PROGRAM: unexpected argument 'X'")
// with Scan::OptionsOnly, and an option without the value it takes
// ("PROGRAM: missing the value of option 'X'"). After "--" come words only
// (refused with Scan::OptionsOnly, else not looked at); `usage` ends with \n.
std::optional<int> checkOptions(int argc, const char* const* argv, std::string_view usage,
                                const std::vector<Option>& known = {}, Scan scan = Scan::All);

// The options QApplication itself takes (its platform plugin's too), for
// the Qt programs' lists: each in both spellings, "-platform" and
// "--platform".
std::vector<Option> qtApplicationOptions();

}  // namespace cli
