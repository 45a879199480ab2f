// What the Qt programs' fuzz harnesses share: an application object, Qt's
// messages dropped (a fatal one still ends the run: Qt aborts after the
// handler), the process on an emulated board with the Qt programs' folder
// laid out as an install lays it out, and a datagram socket of the
// harness's own on the loopback address.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fuzz_board.h"
#include "program_folder.h"

namespace qtfuzz {

inline void dropMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Made once per process, before anything touches the host.
inline const emu::Board& harnessBoard() {
    static const emu::Board* board = [] {
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);  // kept to the end of the process
        qInstallMessageHandler(dropMessage);
        const emu::Board& b = boardlink::fuzz::activeBoard("empty");
        panelapp::emulated::placeProgramFolder(b, 0, 0);
        return &b;
    }();
    return *board;
}

// Ends the run with a reason: the harness cannot work where it is.
[[noreturn]] inline void unusable(const char* why) {
    std::fprintf(stderr, "%s\n", why);
    std::abort();
}

// A datagram socket bound to 127.0.0.1:port (0: any free one). The fixed
// ports of the programs are only free inside a network namespace of the
// harness's own (boardemu-nsrun).
class LoopbackSocket {
public:
    explicit LoopbackSocket(quint16 port = 0) {
        fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0)
            unusable("loopback port taken: run the harness under boardemu-nsrun");
    }
    ~LoopbackSocket() { ::close(fd_); }
    LoopbackSocket(const LoopbackSocket&) = delete;
    LoopbackSocket& operator=(const LoopbackSocket&) = delete;

    // On loopback the datagram is queued at the receiver when this returns.
    void sendTo(quint16 port, const QByteArray& datagram) const {
        sockaddr_in to{};
        to.sin_family = AF_INET;
        to.sin_port = htons(port);
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::sendto(fd_, datagram.constData(), size_t(datagram.size()), 0, reinterpret_cast<const sockaddr*>(&to),
                     sizeof to) != datagram.size())
            unusable("datagram not sent on loopback");
    }

    // Everything queued for this socket.
    std::vector<QByteArray> drain() const {
        std::vector<QByteArray> got;
        QByteArray buffer(65536, '\0');
        for (;;) {
            const ssize_t n = ::recv(fd_, buffer.data(), size_t(buffer.size()), 0);
            if (n < 0) break;
            got.push_back(buffer.left(n));
        }
        return got;
    }

private:
    int fd_ = -1;
};

// The largest payload of a UDP datagram over IPv4.
inline constexpr qsizetype kMaxDatagram = 65507;

inline QByteArray datagramOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(std::min<size_t>(size, kMaxDatagram)));
}

}  // namespace qtfuzz
