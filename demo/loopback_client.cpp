// The desktop program's end of guardservice's loopback link, as small as it
// gets: asks for the service version, then prints the service-alive
// notices for a while. Emulated boards only (inside boardemu-nsrun: the
// link's ports are fixed).
//   guardservice-client SECONDS
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/command_line.h"

namespace {

constexpr const char* kUsage =
    "usage: guardservice-client [SECONDS]\n"
    "Asks guardservice on 127.0.0.1 for its version, then prints its service-alive notices\n"
    "for SECONDS (1 to 600, 5 unless given). Inside boardemu-nsrun only: the ports are fixed.\n";

constexpr uint16_t kServicePort = 9080;
constexpr uint16_t kDesktopPort = 9081;
// The first word of a message. The answer to a request carries the request's own code, which is
// how the loop below recognises it.
constexpr int32_t kGetServiceVersion = 0x10000004;
constexpr int32_t kServiceHeartBeat = 0x50000002;

// Port and address are both converted, because sockaddr_in holds them in network byte order and
// INADDR_LOOPBACK is a host-order constant.
sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    if (auto exit = cli::checkOptions(argc, argv, kUsage)) return *exit;
    // atoi gives 0 for text that does not start with a number, so such an argument ends in the
    // usage text through the range check.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (seconds < 1 || seconds > 600) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in own = loopback(kDesktopPort);
    // The port is bound before the request goes out, so an answer sent to 9081 finds the socket
    // waiting. The bind fails if another program already holds the port.
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&own), sizeof own) != 0) {
        std::perror("guardservice-client: 127.0.0.1:9081");
        return 1;
    }
    const int32_t request[2] = {kGetServiceVersion, 0};
    sockaddr_in service = loopback(kServicePort);
    if (::sendto(fd, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&service), sizeof service) < 0) {
        std::perror("guardservice-client: send");
        return 1;
    }
    // The steady clock keeps the running time right when the system time is changed.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int notices = 0;
    while (std::chrono::steady_clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        pollfd p{fd, POLLIN, 0};
        // The cast above rounds down, so the extra millisecond keeps the last fraction from
        // becoming a zero timeout and a busy loop. A timeout or an error goes back to the deadline
        // test.
        if (::poll(&p, 1, static_cast<int>(left.count()) + 1) != 1) continue;
        char buf[2048];
        const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
        // Also drops a failed recv, whose result is -1. Past this point the 12 header bytes are
        // present.
        if (n < 12) continue;
        int32_t header[3];
        std::memcpy(header, buf, sizeof header);
        // The payload length is the smaller of what arrived and what the header claims, with a
        // negative claim taken as 0. A 20-byte datagram claiming 100 gives 8.
        const size_t size = std::min<size_t>(static_cast<size_t>(n) - 12, header[2] < 0 ? 0 : size_t(header[2]));
        if (header[0] == kGetServiceVersion) {
            std::printf("GetServiceVersion answer: status %d, version \"%s\"\n", header[1],
                        std::string(buf + 12, size).c_str());
        } else if (header[0] == kServiceHeartBeat && size >= 4) {
            int32_t value = 0;
            std::memcpy(&value, buf + 12, 4);
            std::printf("service-alive notice %d: %d\n", ++notices, value);
        }
        // Shows each line as it arrives even when the output goes to a pipe.
        std::fflush(stdout);
    }
    ::close(fd);
    // Zero says only that the request was sent and the time ran out, not that anything answered.
    return 0;
}
