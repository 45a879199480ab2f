#include "dmidecode.h"

#include "emu/dmi.h"

namespace emu {
namespace {

platform::RunResult failWith(const std::string& message, const platform::RunOptions& options) {
    auto r = exitWith(1);
    if (options.mergeStderr)
        r.output = message;
    else
        r.errorOutput = message;
    return r;
}

}  // namespace

platform::RunResult dmidecodeStandIn(const Board& board, const std::vector<std::string>& argv,
                                     const platform::RunOptions& options) {
    if (argv.size() == 3 && argv[1] == "--oem-string") {
        int number = 0;
        try {
            number = std::stoi(argv[2]);
        } catch (const std::exception&) {
            return failWith("Invalid OEM string number: " + argv[2] + "\n", options);
        }
        auto text = oemString(board, number);
        if (!text) return failWith("No OEM string number " + argv[2] + "\n", options);
        return exitWith(0, *text + "\n");
    }
    return failWith("dmidecode stand-in: unsupported arguments\n", options);
}

}  // namespace emu
