/*
 * Resolves a host name to its first IPv4 address without holding the caller longer than a given
 * wait. getaddrinfo() cannot be cancelled, so it runs in a detached thread that shares a Lookup
 * with the caller. The caller waits in short slices and, on timeout or when told to end, marks the
 * lookup abandoned and leaves the thread to finish alone. strayLookups counts such threads, and no
 * new lookup starts once the limit is reached.
 */
#include "bounded_resolve.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QDebug>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace serverMonitor {

namespace {

// Raised by a caller that gives up and lowered by the thread it left behind; lookups still being
// waited for are not counted.
std::atomic<int> strayLookups{0};

// Nothing wakes the condition variable when the caller's flag drops, so this slice bounds how late
// that is noticed.
constexpr std::chrono::milliseconds kEndLookSlice{20};

// Shared by the caller and the lookup's thread; the last of the two frees it.
struct Lookup {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int rc = 0;
    std::string address;
};

void lookUp(const std::shared_ptr<Lookup>& lookup, const std::string& name) {
    addrinfo hints{};
    hints.ai_flags = AI_CANONNAME;
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    addrinfo* found = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &found);
    std::string address;
    if (rc == 0) {
        for (const addrinfo* a = found; a; a = a->ai_next) {
            // Other families are skipped. A name with no IPv4 address ends with rc 0 and an empty
            // address, which the caller gets as an empty string.
            if (a->ai_family != AF_INET) continue;
            char text[INET_ADDRSTRLEN] = {};
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ai_addr);
            if (::inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) address = text;
            break;
        }
        ::freeaddrinfo(found);
    }
    // Taken only after getaddrinfo() has returned; holding it during the lookup would block the
    // caller past its wait.
    std::lock_guard<std::mutex> lock(lookup->mutex);
    lookup->rc = rc;
    lookup->address = address;
    lookup->finished = true;
    if (lookup->abandoned) --strayLookups;
    lookup->done.notify_all();
}

}  // namespace

QString firstIpv4Within(const QString& host, std::chrono::milliseconds wait, const std::atomic<bool>* going) {
    const std::string name = host.toStdString();
    in_addr literal{};
    // An IPv4 literal needs no lookup and is returned even when the wait is zero.
    if (::inet_pton(AF_INET, name.c_str(), &literal) == 1) return host;
    if (wait.count() <= 0) return {};
    if (strayLookups.load() >= kMaxStrayLookups) {
        qWarning().noquote() << "Route of" << host << "not looked up: earlier lookups still wait for the name server";
        return {};
    }
    auto lookup = std::make_shared<Lookup>();
    try {
        std::thread(lookUp, lookup, name).detach();
    } catch (const std::system_error&) {
        return {};
    }
    std::unique_lock<std::mutex> lock(lookup->mutex);
    // The caller's end is looked at between slices of the wait.
    const auto until = std::chrono::steady_clock::now() + wait;
    const auto ended = [&] { return going && !going->load(); };
    // The last slice is cut to the time left: a wait of 50 ms is spent as 20, 20 and 10.
    while (!lookup->finished && !ended() && std::chrono::steady_clock::now() < until)
        lookup->done.wait_for(lock, std::min<std::chrono::steady_clock::duration>(
                                        kEndLookSlice, until - std::chrono::steady_clock::now()));
    if (!lookup->finished) {
        // The lock is held from the last look at finished until the count is raised, so the thread
        // either has finished already or will see this mark and lower the count exactly once.
        lookup->abandoned = true;
        ++strayLookups;
        if (ended())
            qInfo().noquote() << "Route of" << host << "not looked up: the monitor ends";
        else
            qWarning().noquote() << "getaddrinfo() failed: no answer for" << host << "in" << wait.count() << "ms";
        return {};
    }
    if (lookup->rc != 0) {
        qWarning().noquote().nospace() << "getaddrinfo() failed: " << gai_strerror(lookup->rc) << "\n";
        return {};
    }
    return QString::fromStdString(lookup->address);
}

}  // namespace serverMonitor
