// The refusals set by emu::refuseAttributeWrites, for the attribute models.
#pragma once

#include <string>

#include "emu/attribute_faults.h"

namespace emu {

// The errno a write to the attribute fails with, 0 when it is accepted.
int attributeWriteFault(const Board& board, const std::string& hostPath);

}  // namespace emu
