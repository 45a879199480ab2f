// The link between two probe processes of a two-device test, each in a
// network namespace of its own: "first" (10.200.0.1/24) waits for its end,
// "second" (10.200.0.2/24) makes a veth pair named enp1s0 and hands one end
// to the first. Every namespace is checked before any link is made in it:
// not the test's, only the loopback link. The int results are the probes'
// exit codes: 0 up, 3 not in a fresh namespace, 5 `ip` failed, 6 no link.
#pragma once

#include <string>
#include <vector>

namespace pairnetns {

// The network namespace of a process ("self" or a pid); empty when unknown.
std::string netnsOf(const std::string& pid);

// This process's namespace is none of others and holds only loopback.
bool freshNamespace(const std::vector<std::string>& others);

// Waits (30 s at most: the other side is a sanitized program that may
// start slowly beside other tests) for "enp1s0": there, or with
// needRunning up and running with an IPv4 address.
bool waitForLink(bool needRunning);

// Runs `ip` with these arguments; its error output goes to stderr.
bool ip(const std::vector<std::string>& args);

// This process's own program file; empty when unknown.
std::string selfExe();

// The first device's side: waits for the end the second hands over and
// brings it up.
int bringUpFirstEnd();

// The second device's side, in a fresh namespace apart from testNs and
// firstNs: makes the pair, only when firstPid is still in firstNs, and
// brings this end up.
int linkToFirst(const std::string& testNs, const std::string& firstNs, const std::string& firstPid);

}  // namespace pairnetns
