// The announcements' sockets: plain datagram sockets, so that the sender
// thread and a rebind from the main thread share them under the sender's
// mutex without a Qt thread affinity in the way.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QtGlobal>

#include "common/kyb_announcement.h"
#include "discovery_deps.h"

namespace multicast {
namespace {

// Each socket stands alone: a descriptor of -1 means that family is not open, and bind and send
// then pass over it, so a host without IPv6 still announces over IPv4. The class takes no lock
// itself; a bind running beside a send would pull the descriptors away from under it.
class UdpAnnouncementSink : public DatagramSink {
public:
    ~UdpAnnouncementSink() override { close(); }

    // Opens both sockets anew and returns the port held before this call, not the new one: the
    // first call gives 0, the second gives the port the first one got.
    quint16 bind(uint32_t ipv4) override {
        const quint16 before = port_;
        close();
        fd4_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        fd6_ = ::socket(AF_INET6, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        if (fd4_ >= 0) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(ipv4);
            if (::bind(fd4_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                // The port was left at 0, so the kernel picks a free one; only getsockname tells
                // which. If either call fails, port_ keeps its earlier value.
                socklen_t len = sizeof a;
                if (::getsockname(fd4_, reinterpret_cast<sockaddr*>(&a), &len) == 0) port_ = ntohs(a.sin_port);
            }
            const unsigned char ttl = 1;  // announcements stay on the local link
            ::setsockopt(fd4_, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
        }
        if (fd6_ >= 0) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_any;
            a.sin6_port = htons(port_);
            if (::bind(fd6_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) qInfo("IPV6 is being used.");
            // The IPv6 option wants a whole int; a single byte, as passed for the IPv4 TTL, would
            // be refused.
            const int hops = 1;
            ::setsockopt(fd6_, IPPROTO_IPV6, IPV6_MULTICAST_HOPS, &hops, sizeof hops);
        }
        return before;
    }

    // The same bytes go once to each family's group, so a listener that joined both can get one
    // announcement twice. With neither socket open, nothing is sent.
    void send(const QByteArray& datagram) override {
        // A failed send is retried by the next cycle.
        if (fd6_ >= 0) {
            sockaddr_in6 to{};
            to.sin6_family = AF_INET6;
            to.sin6_port = htons(kAnnouncementPort);
            ::inet_pton(AF_INET6, kGroupAddressV6, &to.sin6_addr);
            (void)::sendto(fd6_, datagram.constData(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                           sizeof to);
        }
        if (fd4_ >= 0) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kAnnouncementPort);
            ::inet_pton(AF_INET, kGroupAddressV4, &to.sin_addr);
            (void)::sendto(fd4_, datagram.constData(), datagram.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&to),
                           sizeof to);
        }
    }

    // Setting both to -1 makes a second call harmless: the kernel reuses descriptor numbers, so
    // closing an old one again could shut an unrelated file. port_ is kept.
    void close() override {
        if (fd4_ >= 0) ::close(fd4_);
        if (fd6_ >= 0) ::close(fd6_);
        fd4_ = fd6_ = -1;
    }

private:
    int fd4_ = -1;
    int fd6_ = -1;
    quint16 port_ = 0;
};

}  // namespace

std::unique_ptr<DatagramSink> makeUdpAnnouncementSink() { return std::make_unique<UdpAnnouncementSink>(); }

}  // namespace multicast
