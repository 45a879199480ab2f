/*
 * Emulates register side effects with small files in the board's state folder, so processes on one
 * board share them. Two flags deny port or memory access by merely existing. A third file holds a
 * countdown: a write to the PWM control register with the update bit set loads it, and reads of
 * that register run it down until the bit clears.
 */
#include "chipset.h"

#include <filesystem>
#include <fstream>

#include "emu/chipset.h"

namespace fs = std::filesystem;

namespace emu {
namespace {

std::string flagFile(const Board& board, const char* name) { return board.stateDir() + "/state/" + name; }

void setFlag(const Board& board, const char* name, bool on) {
    std::error_code ec;
    if (on)
        std::ofstream(flagFile(board, name)) << "1\n";
    else
        fs::remove(flagFile(board, name), ec);
}

bool flag(const Board& board, const char* name) { return fs::exists(flagFile(board, name)); }

int pendingReads(const Board& board) {
    std::ifstream in(flagFile(board, "pwm-update-reads"));
    int n = 0;
    // A missing or unparsable count reads as 0.
    return in >> n ? n : 0;
}

void setPendingReads(const Board& board, int n) { std::ofstream(flagFile(board, "pwm-update-reads")) << n << "\n"; }

constexpr uint32_t kSoftwareUpdate = 1u << 30;

}  // namespace

void denyPortAccess(const Board& board, bool deny) { setFlag(board, "ioperm-denied", deny); }
void denyPhysicalMemory(const Board& board, bool deny) { setFlag(board, "devmem-denied", deny); }

namespace chipset {

uint8_t portResetValue(uint16_t port) { return port == 0x61 ? 0x30 : 0; }

uint32_t physResetValue(uint64_t address) { return address == kChipsetBuzzerPadMode ? kChipsetBuzzerPadModeReset : 0; }

bool portAccessDenied(const Board& board) { return flag(board, "ioperm-denied"); }
bool physicalMemoryDenied(const Board& board) { return flag(board, "devmem-denied"); }

// With a count of 2, the first read stores 1 and keeps the bit; the second stores 0 and clears it,
// so the read after that sees the update finished. A count already at 0 gives -1 here, is stored
// as 0 again and clears the bit at once.
uint32_t afterPhysRead(const Board& board, uint64_t address, uint32_t value) {
    if (address != kChipsetPwmControl || !(value & kSoftwareUpdate)) return value;
    int left = pendingReads(board) - 1;
    setPendingReads(board, left > 0 ? left : 0);
    return left > 0 ? value : value & ~kSoftwareUpdate;
}

void onPhysWrite(const Board& board, uint64_t address, uint32_t value) {
    if (address == kChipsetPwmControl && (value & kSoftwareUpdate)) setPendingReads(board, kPwmUpdateReads);
}

}  // namespace chipset
}  // namespace emu
