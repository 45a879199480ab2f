// The Qt programs' folder on an emulated board, laid out as an install
// lays it out on a board.
#pragma once

#include <sys/types.h>

#include "emu/board.h"

namespace panelapp::emulated {

// Schemas and default copies of the service and of panelapp into
// "<program folder>/config/" (root's, 0644), and working copies of the
// application list, the server list and their entry templates beside them,
// owned by the desktop operator `desktopUid` (group `desktopGid`), mode 0644,
// each with its lock file (0660), each list with its second copy, owned
// likewise; the folder "kept" for damaged lists, the desktop operator's,
// 0700; the advanced settings' lock file, root's with the desktop group, 0660.
// Files already there are replaced.
void placeProgramFolder(const emu::Board& board, uid_t desktopUid, gid_t desktopGid);

}  // namespace panelapp::emulated
