#include "cat.h"

namespace emu {

platform::RunResult catStandIn(const Board& board, const std::vector<std::string>& argv,
                               const platform::RunOptions& options) {
    std::string out, err;
    int code = 0;
    for (size_t i = 1; i < argv.size(); ++i) {
        auto mapped = board.map(argv[i]);
        std::optional<std::string> text = mapped ? board.readFile(argv[i]) : std::nullopt;
        if (text) {
            out += *text;
        } else {
            err += "cat: " + argv[i] + ": No such file or directory\n";
            code = 1;
        }
    }
    return exitWith(code, out, err, options);
}

}  // namespace emu
