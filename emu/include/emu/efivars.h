// efivarfs on the emulated board: "/sys/firmware/efi/efivars/<Name>-<guid>"
// files hold the 32-bit attribute word followed by the variable's data. The
// GUID part of a name matches without regard to case, as on the kernel.
// A variable may carry the immutable inode flag (FS_IOC_GETFLAGS /
// FS_IOC_SETFLAGS); while it does, opening it for writing fails with EPERM.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "emu/board.h"

namespace emu {

inline constexpr const char* kEfiVarsDir = "/sys/firmware/efi/efivars";

// Creates (or replaces) a variable file: name "<Name>-<guid>", contents the
// attribute word and the data as one byte string.
void addEfiVariable(const Board& board, const std::string& fileName, const std::string& image);

// Inode flags of a variable (FS_IMMUTABLE_FL is 0x10).
void setEfiVariableFlags(const Board& board, const std::string& fileName, unsigned int flags);
unsigned int efiVariableFlags(const Board& board, const std::string& fileName);

// Makes every write to the variable fail with err (0 lets writes through
// again), as the firmware refusing a store does.
void refuseEfiVariableWrites(const Board& board, const std::string& fileName, int err);

// The variable file's contents; nullopt when missing.
std::optional<std::string> efiVariable(const Board& board, const std::string& fileName);

}  // namespace emu
