// A version request's round trip through the service's loopback objects
// (socket, dispatcher, reply sender, the Qt event loop between) against a
// bare UDP echo of the same bytes on loopback, both from one thread. The
// last line gives the ratio service / echo (target: at most 3).
//
//   boardemu-nsrun loopback_bench [benchmark flags]
//
// The service's ports are fixed: run it in a network namespace of its own.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QNetworkInterface>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>

#include "IPCMessageReceiver.h"
#include "IPCSocketSender.h"
#include "UDPSocket.h"
#include "loopback_wiring.h"
#include "ratio_reporter.h"

namespace {

constexpr double kTargetRatio = 3.0;
// Both echo ports are bound in main beside the desktop port, so the three numbers must stay
// distinct from each other and from the service's own.
constexpr quint16 kEchoPort = 9180;
constexpr quint16 kEchoClientPort = 9181;

sockaddr_in loopbackAddress(quint16 port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// Gives a non-blocking UDP socket on loopback, or -1. Non-blocking matters to the callers: recv
// returns -1 at once when nothing has arrived, which lets them poll in a loop.
int boundSocket(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const sockaddr_in a = loopbackAddress(port);
    // If socket() itself failed, bind is skipped and the negative fd is returned below as the
    // failure value.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool sendTo(int fd, const char* data, size_t size, quint16 port) {
    const sockaddr_in to = loopbackAddress(port);
    return ::sendto(fd, data, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to) == ssize_t(size);
}

const char kRequest[8] = {0x04, 0, 0, 0x10, 0, 0, 0, 0};  // 0x10000004, size 0
// Both benchmarks accept a reply of exactly 19 bytes, and the echo sends that many, so the two
// round trips carry equal sizes.
constexpr size_t kReplySize = 12 + 7;

int g_desktop = -1;

// Plays the desktop side and drives the service from the same thread: nothing answers unless
// processEvents runs, so each poll first lets the Qt objects work, then looks for the reply.
void service(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        if (!sendTo(g_desktop, kRequest, sizeof kRequest, loopback::kServicePort)) {
            state.SkipWithError("send failed");
            break;
        }
        ssize_t n = -1;
        // The spin limit keeps a lost reply from hanging the run: n stays -1 and the length test
        // below ends the benchmark with an error.
        for (long spins = 0; n < 0 && spins < 10000000; ++spins) {
            QCoreApplication::processEvents();
            n = ::recv(g_desktop, buffer, sizeof buffer, 0);
        }
        if (n != ssize_t(kReplySize)) {
            state.SkipWithError("no reply");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

int g_echo = -1;
int g_echoClient = -1;

// The baseline makes the same two trips with plain sockets and no event loop. Once ok turns false,
// the remaining steps of that iteration are skipped.
void echo(benchmark::State& state) {
    char buffer[64];
    char reply[kReplySize] = {};
    for (auto _ : state) {
        bool ok = sendTo(g_echoClient, kRequest, sizeof kRequest, kEchoPort);
        ssize_t n = -1;
        for (long spins = 0; ok && n < 0 && spins < 10000000; ++spins) n = ::recv(g_echo, buffer, sizeof buffer, 0);
        ok = ok && n == ssize_t(sizeof kRequest) && sendTo(g_echo, reply, sizeof reply, kEchoClientPort);
        // After the first trip n holds 8, the request's size; without this reset the loop below
        // would not run and 8 would be compared with 19.
        n = -1;
        for (long spins = 0; ok && n < 0 && spins < 10000000; ++spins)
            n = ::recv(g_echoClient, buffer, sizeof buffer, 0);
        if (!ok || n != ssize_t(kReplySize)) {
            state.SkipWithError("echo failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    // Takes the benchmark flags out of argv first, so whatever is left is reported as
    // unrecognized.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    QCoreApplication app(argc, argv);

    const auto interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.size() != 1 || interfaces.front().type() != QNetworkInterface::Loopback) {
        std::fprintf(stderr, "loopback_bench: run it under boardemu-nsrun (a network namespace of its own)\n");
        return 1;
    }
    ipc::UDPSocket socket;
    ipc::IPCSocketSender sender;
    ipc::IPCMessageReceiver receiver;
    ipc::connectLoopbackLink(socket, sender, receiver);
    g_desktop = boundSocket(loopback::kDesktopPort);
    g_echo = boundSocket(kEchoPort);
    g_echoClient = boundSocket(kEchoClientPort);
    if (!socket.isListening() || g_desktop < 0 || g_echo < 0 || g_echoClient < 0) {
        std::fprintf(stderr, "loopback_bench: cannot bind the loopback ports\n");
        return 1;
    }

    // The names registered here are the keys perIteration looks up after the run.
    benchmark::RegisterBenchmark("echo", echo)->UseRealTime();
    benchmark::RegisterBenchmark("service", service)->UseRealTime();
    bench::RatioReporter reporter(bench::RatioReporter::Key::FunctionName);
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // The exit code follows the reporter alone: a ratio above the target is printed but does not
    // fail the run.
    const int rc = reporter.failed() ? 1 : 0;
    auto bare = reporter.perIteration("echo");
    auto through = reporter.perIteration("service");
    if (bare && through && *bare > 0)
        std::printf("\nservice / echo per round trip: %.1fx (target at most %.0fx)\n", *through / *bare, kTargetRatio);
    for (int fd : {g_desktop, g_echo, g_echoClient}) ::close(fd);
    return rc;
}
