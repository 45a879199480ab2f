// The board code: the first five bytes of the last line that
// `dmidecode -s bios-version` prints. Read anew for every board question,
// so a firmware update shows without a restart.
#pragma once

#include <functional>
#include <string>

namespace kybwmi {

// What `dmidecode -s bios-version` printed; empty when it printed nothing,
// failed or could not be started.
using BiosVersionReader = std::function<std::string()>;

// Runs the tool through the platform's tool runner.
std::string readBiosVersion();

// The code in the tool's output. The output is read as fixed 1024-byte
// line reads would read it; the last line decides. A short last line gives
// a short code, no output an empty one: neither matches a board.
std::string boardCodeFromOutput(const std::string& output);

}  // namespace kybwmi
