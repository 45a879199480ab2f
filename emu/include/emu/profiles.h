// Board profiles: recipes that lay out a board tree as a given board's
// kernel would show it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu {

struct Profile {
    std::string name;
    std::string description;
    std::function<void(const Board&)> build;
};

// Every profile the emulator knows (emu/src/profiles.cpp), then those
// registered from outside emu.
const std::vector<Profile>& profiles();

// Adds profiles made outside emu (the board model profiles generated from
// libboardmgr's model table, boardmgr/emu_profiles). Meant for static
// initialisers of the programs that link them.
void registerProfiles(std::vector<Profile> extra);

// Creates a tree at root and lays out the profile; throws on an unknown name.
Board createBoard(const std::string& root, const std::string& profile);
// The same in a new temporary folder.
Board createTemporaryBoard(const std::string& profile);

// Layout helpers for profiles: a platform device with one hwmon child and
// the /sys/class/hwmon/hwmonN link to it, as sysfs lays them out.
// Returns the hwmon's host path below the device.
std::string addHwmon(const Board& board, const std::string& devicePath, int index, const std::string& name);

}  // namespace emu
