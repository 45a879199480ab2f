#include "reboot.h"

#include "emu/standin.h"

namespace emu {

platform::RunResult rebootStandIn(const Board&, const std::vector<std::string>&, const platform::RunOptions&) {
    return exitWith(0);
}

}  // namespace emu
