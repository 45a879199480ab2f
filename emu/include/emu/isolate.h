#pragma once

namespace emu {

// Moves the calling process into fresh network, IPC and mount namespaces
// with a private /dev/shm and /dev/mqueue and the loopback link up, so fixed
// IPC names and ports never meet the host's or another test's.
// 0 on success, else an errno value.
int isolateProcess();

}  // namespace emu
