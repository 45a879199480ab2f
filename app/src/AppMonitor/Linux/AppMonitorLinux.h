// The application watcher: checks each watched application continuously
// (is it running, is it hung), restarts one that stayed not responding for
// its time-out, and reboots after its set number of failures.
//
// Lives in the GUI thread. Two threads of its own: the check loop (one
// pass after another, each sampling watched processes over 200 ms) and
// the restart loop (every 5 s on the board's clock), which hands each restart
// that falls due to the GUI thread.
#pragma once

#include <QList>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "MsgType.h"
#include "RestartApp.h"
#include "iAppMonitor.h"
#include "wdt_application.h"

namespace appMonitor {

class AppMonitorLinux : public QObject, public iAppMonitor {
    Q_OBJECT
public:
    // Copies the records (failure counts back to 0) and starts both loops.
    // The callbacks are not kept: messages go to the program's log and state
    // changes to WDTApplicationManager::StateChange().
    AppMonitorLinux(Wdt_Application* apps, int count, void (*log)(MsgType, const char*, ...),
                    void (*stateChanged)());
    ~AppMonitorLinux() override;

    QList<Wdt_Application> getAppsList() override;
    int getApplicationLimit() override { return kApplicationLimit; }
    void addOrOverrideApplication(std::string name, std::string path, int timeOut, int failureMax, bool monitoring,
                                  bool ledMonitoring) override;
    void removeApplication(std::string name) override;
    bool containsApplication(std::string) override { return false; }
    int getCurrentNumApps() override;
    void stopMonitorAll(int kind) override;

    // Restart-loop passes finished so far, their restarts included (tests
    // wait on it after moving the clock).
    int restartPasses() const { return restartPasses_.load(); }
    // Check-loop passes finished so far.
    int checkPasses() const { return checkPasses_.load(); }

    static constexpr int kApplicationLimit = 5;
    // While an application is not running (or not responding, or not known
    // yet), the table is listed every this many passes, about once a second.
    static constexpr unsigned long kListEvery = 5;

signals:
    void notifyRestartApp(WdtApplication app);

public slots:
    void RestartApplication(WdtApplication app);

private:
    void checkLoop();
    void restartLoop();
    void updateState(APPLICATION_STATE state, int index);
    bool AddApplicationForRestart(const Wdt_Application& app);
    void deletePendingRestart(const char* name);  // restart mutex held
    void checkMaxFailure(const Wdt_Application& app);
    void handOver(const Wdt_Application& app);

    QList<Wdt_Application> apps_;
    QList<RestartApp*> pendingRestarts_;
    // Guards the list only for a copy or a change, never for a pass: the
    // GUI thread takes it after every state change and edit.
    std::mutex appMutex_;
    unsigned long edits_ = 0;  // under appMutex_: a pass's results are for the list it copied
    std::mutex restartMutex_;

    std::atomic<bool> checkRunning_{true};
    std::atomic<bool> restartRunning_{true};
    std::atomic<int> restartPasses_{0};
    std::atomic<int> checkPasses_{0};
    // Wakes the loops when the watcher goes, and carries the hand-over of
    // a restart to the GUI thread.
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    unsigned long handOversDone_ = 0;  // under wakeMutex_
    int stopFd_ = -1;                  // eventfd: ends the restart loop's wait
    std::thread* checkThread_ = nullptr;
    std::thread* restartThread_ = nullptr;
};

}  // namespace appMonitor
