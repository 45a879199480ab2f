// A host name's first IPv4 address, looked up within a time limit: the
// system resolver may wait far longer than a check may take (a silent name
// server holds getaddrinfo() for its whole time-out).
#pragma once

#include <QString>
#include <atomic>
#include <chrono>

namespace serverMonitor {

// Lookups that ran out of time and still hold their thread, at most this
// many at once; beyond them a name is not looked up.
inline constexpr int kMaxStrayLookups = 16;

// The address as text; empty when the name has none, the lookup failed (said
// in the log) or did not end within `wait`. An IPv4 address is taken as it
// is, with no lookup. The wait also ends once `going` (when given) reads
// false: the lookup's thread is then left to the name server.
QString firstIpv4Within(const QString& host, std::chrono::milliseconds wait,
                        const std::atomic<bool>* going = nullptr);

}  // namespace serverMonitor
