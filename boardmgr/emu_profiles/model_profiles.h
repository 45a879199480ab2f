// Emulated boards for every model of the model table, generated from the
// table itself (models/model_table.h) and registered with the emulator's
// profiles when this library is linked (boardemu, the tests).
//
// A model profile lays out what the board's kernel would show: the DMI id
// files (board name = the model's first key), the DMI OEM string 8 record
// for models whose columns come from it, and the devices the model's
// columns name (sensors, GPIO chips, watchdog, USB power switches, the
// platform WMI device).
#pragma once

#include <string>

#include "emu/board.h"

namespace emu_models {

// "model-NN" for a model number; "model-unidentified" for 0.
std::string profileName(int model);

// The OEM record a model's profile carries; empty when it carries none
// (models without DMI columns and the unidentified board).
std::string oemRecordFor(int model);

// An OEM record with the given GPIO source and fan map text.
std::string oemRecord(int gpioSource, const std::string& fanMap);

// "failover": the Kyb mini PC's model board with both driver devices, the
// board player failover runs on (BIOS version "KYBM1.0.12").
inline constexpr const char* kFailoverProfile = "failover";
void buildFailoverBoard(const emu::Board& board);

// Lays out the model's board on a tree (what the profile does).
void buildModelBoard(const emu::Board& board, int model);
// Only what identifies it: the DMI id files and the OEM record.
void addModelIdentity(const emu::Board& board, int model);

}  // namespace emu_models
