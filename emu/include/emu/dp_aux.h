// DisplayPort AUX nodes "/dev/drm_dp_auxN": plain files in the tree whose
// byte at offset A stands for the panel's DPCD byte at address A. Faults can
// be injected per node: the open, the positioning, the read or the write
// then fails with the given error number.
#pragma once

#include <cstdint>
#include <string>

#include "emu/board.h"

namespace emu::dpaux {

// Size of the DPCD window the builders lay out.
inline constexpr size_t kDpcdSize = 0x1000;

std::string nodePath(unsigned id);
// A node with kDpcdSize zero bytes.
void addNode(const Board& board, unsigned id);
uint8_t byteAt(const Board& board, unsigned id, unsigned address);
void setByte(const Board& board, unsigned id, unsigned address, uint8_t value);

enum class Fault { Open, Seek, Read, Write };
void injectFault(const Board& board, unsigned id, Fault fault, int error);
void clearFaults(const Board& board, unsigned id);

}  // namespace emu::dpaux
