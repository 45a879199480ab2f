// The board's SMBIOS data as the `dmidecode` stand-in prints it. Profiles
// and tests put the records here; the stand-in answers
// `dmidecode --type connector` (also `-t connector`, `-t 8`) and
// `dmidecode --oem-string N` from them, and `dmidecode -s bios-version`
// (also `--string`) from the tree's /sys/class/dmi/id/bios_version as it
// stands (exit 1 without the file).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu {

// One port-connector record (SMBIOS type 8).
struct DmiPortConnector {
    std::string internalDesignator;
    std::string externalDesignator;
    std::string portType = "USB";
    std::string internalType = "None";
    std::string externalType = "Access Bus (USB)";
};

// Replaces the board's port-connector records.
void setDmiPortConnectors(const Board& board, const std::vector<DmiPortConnector>& connectors);
// Replaces them with a verbatim text (for odd layouts); printed after the header.
void setDmiPortConnectorText(const Board& board, const std::string& text);
// OEM string `number` (1-based); the stand-in prints it with a newline.
void setDmiOemString(const Board& board, int number, const std::string& text);
// Without it the stand-in reports no such string.
void removeDmiOemString(const Board& board, int number);
std::optional<std::string> dmiOemString(const Board& board, int number);

}  // namespace emu
