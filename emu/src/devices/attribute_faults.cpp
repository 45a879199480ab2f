/*
 * Keeps write refusals as "errno" faults in one shared device folder, keyed by the attribute's
 * host path, so processes on the board share them.
 */
#include "attribute_faults.h"

#include "device_store.h"

namespace emu {
namespace {
constexpr const char* kDevice = "sysfs-writes";
}  // namespace

// The newest matching line wins on lookup, so an err of 0 lifts an earlier refusal.
void refuseAttributeWrites(const Board& board, const std::string& hostPath, int err) {
    devstate::setFault(board, kDevice, "errno", hostPath, err);
}

int attributeWriteFault(const Board& board, const std::string& hostPath) {
    return static_cast<int>(devstate::fault(board, kDevice, "errno", hostPath).value_or(0));
}

}  // namespace emu
