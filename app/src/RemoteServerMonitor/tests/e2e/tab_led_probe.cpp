// servermonitor_tab_led_probe TICK_MS
//
// The desktop side of the LED run: the remote server monitor tab with the
// real worker (ticking every TICK_MS), the settings store of the board it
// inherits and the service link. Each line "add NAME" on its standard
// input adds a server with a 30 s interval; prints "ready" once built and
// exits when its standard input closes.
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <string>

#include "remoteservermonitorcustomwidget.h"
#include "serverMonitoring.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TICK_MS\n", argv[0]);
        return 2;
    }
    QApplication app(argc, argv);
    const int tickMs = std::stoi(argv[1]);
    ServerTableDeps deps;
    deps.makeWorker = [tickMs] {
        serverMonitor::ServerMonitorDeps w;
        w.ticks = std::make_shared<serverMonitor::IntervalTicks>(std::chrono::milliseconds(tickMs));
        return std::make_unique<serverMonitor::ServerMonitor>(w);
    };
    RemoteServerMonitorCustomWidget tab(std::move(deps), nullptr);
    std::printf("led support %d, monitoring %d\n", int(tab.model()->isHardwareLEDSupported()),
                int(tab.GetRemoteServerMonitorSupport()));

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    std::string pending;
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n <= 0) {
            app.quit();
            return;
        }
        pending.append(buf, size_t(n));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
            const std::string line = pending.substr(0, end);
            if (line.rfind("add ", 0) == 0) {
                emit tab.notifyServerAdded(QString::fromStdString(line.substr(4)), 30);
                std::printf("added %s\n", line.substr(4).c_str());
            }
        }
        std::fflush(stdout);
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
