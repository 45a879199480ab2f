// The emulated board's systemd: unit files live in the mapped unit folders of
// the board tree, "enabled" is the links in "/etc/systemd/system/<target>.wants"
// that `systemctl enable` makes from the unit's [Install] section, and
// "active" is a marker in the tree's state folder. The `systemctl` stand-in
// and tests share these helpers, so every process on a board sees one state.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "emu/board.h"

namespace emu::systemd {

// Host folders searched for unit files, in systemd's order.
const std::vector<std::string>& unitFolders();

// "teskhwioctrl" -> "teskhwioctrl.service"; names with a unit suffix stay.
std::string unitName(const std::string& name);

// Writes a unit file (host folder, default the vendor folder).
void installUnit(const Board& board, const std::string& name, const std::string& content,
                 const std::string& folder = "/lib/systemd/system");
// Writes every ".service" and ".timer" file of a folder of this machine
// (a source folder of units the suite ships) into the vendor folder.
void installUnitsFrom(const Board& board, const std::string& sourceFolder);
// Host path of the unit's file, nullopt when no folder holds it.
std::optional<std::string> unitPath(const Board& board, const std::string& name);

// The [Install] targets of the unit ("WantedBy=" and "RequiredBy=").
std::vector<std::string> installTargets(const Board& board, const std::string& name);

bool isEnabled(const Board& board, const std::string& name);
// Makes or removes the install links, as enable/disable do. False when the
// unit has no file.
bool setEnabled(const Board& board, const std::string& name, bool enabled);

bool isActive(const Board& board, const std::string& name);
void setActive(const Board& board, const std::string& name, bool active);

// Failure injection: `systemctl VERB NAME` fails (exit 1) while set.
void setVerbFails(const Board& board, const std::string& name, const std::string& verb, bool fails);
bool verbFails(const Board& board, const std::string& name, const std::string& verb);

}  // namespace emu::systemd
