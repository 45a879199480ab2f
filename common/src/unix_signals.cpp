/*
 * Turns Unix signals into calls made from the Qt event loop. The handler writes the signal number
 * as one byte to a non-blocking pipe, and a notifier on the read end runs the callback outside
 * signal context. catchUnixSignals has to come first, since onUnixSignal does nothing until the
 * pipe exists.
 */
#include "common/unix_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>

namespace {

int g_pipe[2] = {-1, -1};

extern "C" void writeToPipe(int number) {
    // write may change errno, which the interrupted code might be about to read.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a wake-up; nothing else can be done here.
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void catchUnixSignals(std::initializer_list<int> numbers) {
    if (g_pipe[0] < 0 && ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qCritical("Signal pipe could not be made: %s", strerror(errno));
        return;
    }
    sigset_t blocking;
    sigemptyset(&blocking);
    for (int number : numbers) sigaddset(&blocking, number);
    struct sigaction action {};
    action.sa_handler = writeToPipe;
    // While the handler runs for one listed signal, the others are held back.
    action.sa_mask = blocking;
    action.sa_flags = 0;
    for (int number : numbers) sigaction(number, &action, nullptr);
}

void onUnixSignal(std::function<void(int)> work) {
    if (g_pipe[0] < 0) return;
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [work = std::move(work)] {
        unsigned char byte = 0;
        while (::read(g_pipe[0], &byte, 1) == 1) work(byte);
    });
}
