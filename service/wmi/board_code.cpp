#include "wmi/board_code.h"

#include <algorithm>
#include <string_view>

#include "platform/host.h"

namespace kybwmi {
namespace {

constexpr std::size_t kLineBuffer = 1024;
constexpr std::size_t kCodeLength = 5;

}  // namespace

std::string readBiosVersion() {
    platform::RunResult r = platform::run({"dmidecode", "-s", "bios-version"});
    // A failing tool's output is no BIOS version.
    if (!r.ok()) return {};
    return r.output;
}

std::string boardCodeFromOutput(const std::string& output) {
    // Each read takes a line, or as much of a long line as the buffer holds.
    std::string_view last;
    std::size_t pos = 0;
    while (pos < output.size()) {
        std::size_t end = output.find('\n', pos);
        end = end == std::string::npos ? output.size() : end + 1;
        end = std::min(end, pos + (kLineBuffer - 1));
        last = std::string_view(output).substr(pos, end - pos);
        pos = end;
    }
    std::string_view code = last.substr(0, std::min(last.size(), kCodeLength));
    // A line shorter than the code keeps its line end out of the code.
    if (auto nl = code.find('\n'); nl != std::string_view::npos) code = code.substr(0, nl);
    return std::string(code);
}

}  // namespace kybwmi
