#pragma once

namespace emu {

// Moves the calling process into fresh network, IPC and mount namespaces
// with a private /dev/shm and /dev/mqueue and the loopback link up, so fixed
// IPC names and ports never meet the host's or another test's.
// 0 on success, else an errno value.
// The namespace's id is left in kPrivateIpcNamespaceEnv, so a program can
// tell it runs in it (see ipc_namespace below).
int isolateProcess();

// Removes the queues still named in the private /dev/mqueue, so their memory
// goes back to the user's machine-wide quota now: the kernel frees what a
// namespace held only some time after its last process (tens of
// milliseconds, more under load), and a test started meanwhile would find
// no room. Only for a process that isolateProcess() moved.
void removeLeftQueues();

inline constexpr const char* kPrivateIpcNamespaceEnv = "BOARDEMU_PRIVATE_IPC_NS";
// The same for the private network namespace: the network tool stand-ins
// (emu/net_tools.h) run the real tools only there.
inline constexpr const char* kPrivateNetNamespaceEnv = "BOARDEMU_PRIVATE_NET_NS";

}  // namespace emu
