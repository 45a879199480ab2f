#include "AppMonitorLinux.h"

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <QMetaObject>
#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstring>
#include <optional>

#include "ProcessCheck.h"
#include "ProcessNames.h"
#include "WDTApplicationManager.h"
#include "monitor_record_metatypes.h"
#include "platform/host.h"

namespace appMonitor {
namespace {

constexpr auto kSample = std::chrono::milliseconds(200);   // CPU share of each process over this
constexpr auto kMinPass = std::chrono::milliseconds(200);  // a pass with nothing to sample must not spin
constexpr time_t kRestartPeriodSeconds = 5;

std::string nameOf(const Wdt_Application& app) { return std::string(app.Name, ::strnlen(app.Name, sizeof app.Name)); }
std::string pathOf(const Wdt_Application& app) { return std::string(app.Path, ::strnlen(app.Path, sizeof app.Path)); }

// Local 8-bit text into a record field: at most 511 bytes, zero-terminated.
void storeField(char (&field)[kAppTextFieldSize], const std::string& text) {
    std::memset(field, 0, sizeof field);
    std::memcpy(field, text.data(), std::min(text.size(), sizeof field - 1));
}

bool sameName(const Wdt_Application& app, const std::string& name) { return nameOf(app) == name; }

}  // namespace

AppMonitorLinux::AppMonitorLinux(Wdt_Application* apps, int count, void (*)(MsgType, const char*, ...), void (*)()) {
    registerMonitorRecordMetaTypes();
    // At most the page's limit, each name once (the first of a name counts).
    for (int i = 0; apps && i < count && apps_.size() < kApplicationLimit; ++i) {
        Wdt_Application app = apps[i];
        const std::string name = nameOf(app);
        if (std::any_of(apps_.cbegin(), apps_.cend(), [&](const Wdt_Application& a) { return sameName(a, name); }))
            continue;
        app.FailureCount = 0;
        apps_.append(app);
    }
    // Queued, not blocking: the restart loop waits for the hand-over itself,
    // so the destructor can release it (a blocking connection would leave it
    // waiting on the thread that is joining it).
    connect(this, SIGNAL(notifyRestartApp(WdtApplication)), this, SLOT(RestartApplication(WdtApplication)),
            Qt::QueuedConnection);
    stopFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    checkThread_ = new std::thread(&AppMonitorLinux::checkLoop, this);
    restartThread_ = new std::thread(&AppMonitorLinux::restartLoop, this);
}

AppMonitorLinux::~AppMonitorLinux() {
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        checkRunning_ = false;
        restartRunning_ = false;
    }
    wake_.notify_all();
    if (stopFd_ >= 0) {
        uint64_t one = 1;
        (void)!::write(stopFd_, &one, sizeof one);
    }
    checkThread_->join();
    restartThread_->join();
    delete checkThread_;
    delete restartThread_;
    if (stopFd_ >= 0) ::close(stopFd_);
    std::lock_guard<std::mutex> lock(restartMutex_);
    qDeleteAll(pendingRestarts_);
    pendingRestarts_.clear();
    // A list read-back still queued must not reach a watcher that is gone.
    if (WDTApplicationManager::Inst()->appMonitor() == this) WDTApplicationManager::Inst()->setAppMonitor(nullptr);
}

QList<Wdt_Application> AppMonitorLinux::getAppsList() {
    std::lock_guard<std::mutex> lock(appMutex_);
    return apps_;
}

int AppMonitorLinux::getCurrentNumApps() {
    std::lock_guard<std::mutex> lock(appMutex_);
    return static_cast<int>(apps_.size());
}

// A pass reads the processes it samples, waits 200 ms and reads them again:
// all on this thread, one sample window for them all. It works on a copy of
// the list, and its results go in only if no edit came in meanwhile (the
// next pass then has them).
//
// An application runs while one of its processes is not hung: the second
// reading stops at the first such process, and the next pass samples that
// one alone, listing nothing (a process it does not know could only add a
// running one). The table is listed every kListEvery passes while an
// application is not running, not responding or not known yet (one that
// starts is found within that many passes), and at once when one that ran
// comes out otherwise: the pass lists the table with every name read again
// and samples once more before it decides, as a pass over the whole table
// would. An application found not responding is sampled whole at the
// listings alone, and between them its first process alone: it stays not
// responding unless that one runs (a restart must not act on a recovery no
// pass looked at; one of one process is seen at the next pass), its other
// processes' recovery, or their end, is seen within kListEvery passes, as a
// new process is, and a program of 200 hung processes is not read whole
// five times a second. Of more processes than hungTurnSize a listing
// samples the new ones and that many of the rest in turn, and reads the
// names of those alone again: the recovery of one of 200 is seen within
// about twelve listings (13 while they end and start, up to 25 while their
// number grows fast), and its end at the next, as before; an exec of one to
// another program in its turn, or at once when none of those sampled is left.
void AppMonitorLinux::checkLoop() {
    ProcessNames names;  // this loop's alone
    // Per application: its processes as the last listing found them, the one
    // found not hung first; and whether it ran, or was not responding, at the
    // last pass.
    std::vector<std::vector<pid_t>> found;
    std::vector<bool> ran, hung;
    std::vector<pid_t> turns;  // the pid after which the next listing's sample of a not-responding one goes on
    unsigned long passEdits = 0;
    unsigned long sinceListing = kListEvery;
    while (checkRunning_) {
        const auto passStart = std::chrono::steady_clock::now();
        QList<Wdt_Application> pass;
        unsigned long edits = 0;
        {
            std::lock_guard<std::mutex> lock(appMutex_);
            pass = apps_;
            edits = edits_;
        }
        const size_t count = static_cast<size_t>(pass.size());
        if (edits != passEdits || found.size() != count) {
            // Another list: nothing of the last one's processes is known.
            found.assign(count, {});
            ran.assign(count, false);
            hung.assign(count, false);
            turns.assign(count, 0);
            passEdits = edits;
            sinceListing = kListEvery;
        }
        std::vector<std::string> watchedNames;
        bool monitored = false;
        for (const Wdt_Application& app : pass) {
            watchedNames.push_back(app.MonitoringEnabled ? nameOf(app) : std::string());
            monitored = monitored || app.MonitoringEnabled;
        }
        // One sample of the given processes: their states and witnesses, or
        // nothing when the watcher goes meanwhile.
        std::vector<pid_t> witnesses(count, -1);
        const auto sample = [&](const std::vector<std::vector<pid_t>>& pids) -> std::optional<QList<APPLICATION_STATE>> {
            std::vector<pid_t> sampled;
            for (const auto& some : pids) sampled.insert(sampled.end(), some.begin(), some.end());
            const ProcessReadings before = readProcesses(sampled);
            const auto sampleStart = std::chrono::steady_clock::now();
            if (!pass.isEmpty()) sampleWindowOpened();
            {
                // The sample's time, also with nothing to sample: a pass never spins.
                std::unique_lock<std::mutex> lock(wakeMutex_);
                wake_.wait_until(lock, std::max(sampleStart + kSample, passStart + kMinPass),
                                 [this] { return !checkRunning_; });
            }
            if (!checkRunning_) return std::nullopt;
            QList<APPLICATION_STATE> states;
            for (size_t i = 0; i < count; ++i)
                states.append(judgeApplication(pass[static_cast<int>(i)], pids[i], before, &witnesses[i]));
            return states;
        };
        // Of one found not responding with more processes than hungTurnSize,
        // those it had at the last listing that the next leaves to their turn
        // (in pid order): their names are not read again and they are not
        // sampled. Taken before the listing, so that it reads no more.
        std::vector<pid_t> waiting;
        const auto leaveToTurn = [&] {
            for (size_t i = 0; i < count; ++i) {
                if (!hung[i]) continue;
                // A young pid counts as new, also one reused since.
                std::vector<pid_t> old;
                std::copy_if(found[i].begin(), found[i].end(), std::back_inserter(old),
                             [&](pid_t pid) { return !names.young(pid); });
                std::vector<pid_t> look = hungLook(found[i], old, hungTurnSize(old.size()), &turns[i]);
                std::sort(look.begin(), look.end());
                for (pid_t pid : old)
                    if (!std::binary_search(look.begin(), look.end(), pid)) waiting.push_back(pid);
            }
            std::sort(waiting.begin(), waiting.end());
        };
        // What a listing samples: of one found not responding with many
        // processes, only some (`partly`). A process at the pid of one left
        // to its turn is new, and sampled.
        std::vector<bool> partly(count, false);
        const auto toSample = [&](const std::vector<std::vector<pid_t>>& listedPids) {
            std::vector<std::vector<pid_t>> look(count);
            for (size_t i = 0; i < count; ++i) {
                std::copy_if(listedPids[i].begin(), listedPids[i].end(), std::back_inserter(look[i]), [&](pid_t pid) {
                    return !hung[i] || names.young(pid) || !std::binary_search(waiting.begin(), waiting.end(), pid);
                });
                partly[i] = look[i].size() < listedPids[i].size();
            }
            return look;
        };
        // An application that ran and now comes out otherwise.
        const auto stoppedRunning = [&](const QList<APPLICATION_STATE>& states) {
            for (size_t i = 0; i < count; ++i)
                if (pass[static_cast<int>(i)].MonitoringEnabled && ran[i] && states[static_cast<int>(i)] != RUNNING)
                    return true;
            return false;
        };
        // One not responding of which a listing found none of those it
        // sampled alive, while others wait for their turn: they may have gone
        // the same way (an exec to another program), and are read at once.
        const auto noneSampledAlive = [&](const QList<APPLICATION_STATE>& states) {
            for (size_t i = 0; i < count; ++i)
                if (hung[i] && partly[i] && states[static_cast<int>(i)] == NOT_RUNNING) return true;
            return false;
        };

        bool allRan = true;
        for (size_t i = 0; i < count; ++i) allRan = allRan && (!pass[static_cast<int>(i)].MonitoringEnabled || ran[i]);
        std::vector<std::vector<pid_t>> pids(count);
        bool listed = monitored && !allRan && sinceListing >= kListEvery;
        if (listed) {
            leaveToTurn();
            pids = names.scan(watchedNames, false, waiting);
        } else if (monitored) {
            // Between listings: the one that ran, else what the listing found
            // (only the first of one not responding).
            std::vector<std::vector<pid_t>> known(count);
            for (size_t i = 0; i < count; ++i)
                known[i] = (ran[i] || hung[i]) && !found[i].empty() ? std::vector<pid_t>{found[i].front()} : found[i];
            pids = names.again(watchedNames, known);
        }
        std::optional<QList<APPLICATION_STATE>> states = sample(listed ? toSample(pids) : pids);
        if (states && monitored && (listed ? noneSampledAlive(*states) : stoppedRunning(*states))) {
            // Names may have changed in the passes without a listing, or of
            // those the listing left to their turn.
            pids = names.scan(watchedNames, true);
            states = sample(toSample(pids));
            listed = true;
        }
        if (!states) break;
        // What was not sampled stays as it was last seen: hung.
        for (size_t i = 0; i < count; ++i)
            if (APPLICATION_STATE& state = (*states)[static_cast<int>(i)];
                hung[i] && state != RUNNING && (!listed || partly[i]))
                state = NOT_RESPONDING;
        sinceListing = listed ? 1 : sinceListing + 1;
        for (size_t i = 0; i < count; ++i) {
            if (listed) found[i] = pids[i];
            // The one found not hung goes first, for the next pass.
            auto& mine = found[i];
            if (const auto at = std::find(mine.begin(), mine.end(), witnesses[i]); at != mine.end())
                std::rotate(mine.begin(), at, at + 1);
            ran[i] = (*states)[static_cast<int>(i)] == RUNNING;
            hung[i] = (*states)[static_cast<int>(i)] == NOT_RESPONDING;
        }
        {
            std::lock_guard<std::mutex> lock(appMutex_);
            if (edits == edits_) {
                for (int i = 0; i < pass.size(); ++i) {
                    const APPLICATION_STATE state = (*states)[i];
                    updateState(state, i);
                    if (state == NOT_RESPONDING) {
                        if (AddApplicationForRestart(apps_[i])) ++apps_[i].FailureCount;
                    } else {
                        std::lock_guard<std::mutex> restartLock(restartMutex_);
                        deletePendingRestart(apps_[i].Name);
                    }
                }
            }
        }
        ++checkPasses_;
    }
}

void AppMonitorLinux::updateState(APPLICATION_STATE state, int index) {
    Wdt_Application& app = apps_[index];
    if (state == app._previousState) return;
    app.State = state;
    app._previousState = state;
    WDTApplicationManager::StateChange();
}

bool AppMonitorLinux::AddApplicationForRestart(const Wdt_Application& app) {
    std::lock_guard<std::mutex> lock(restartMutex_);
    for (const RestartApp* pending : pendingRestarts_)
        if (std::strncmp(pending->getWdtApp().Name, app.Name, sizeof app.Name) == 0) return false;
    pendingRestarts_.append(new RestartApp(app));
    return true;
}

void AppMonitorLinux::deletePendingRestart(const char* name) {
    for (int i = 0; i < pendingRestarts_.size(); ++i) {
        if (std::strncmp(pendingRestarts_[i]->getWdtApp().Name, name, kAppTextFieldSize) == 0) {
            delete pendingRestarts_.takeAt(i);
            return;
        }
    }
}

void AppMonitorLinux::restartLoop() {
    // The 5 s period runs on the board's clock.
    int timer = platform::host().timerCreate(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timer >= 0) {
        itimerspec period{};
        period.it_value.tv_sec = kRestartPeriodSeconds;
        period.it_interval.tv_sec = kRestartPeriodSeconds;
        if (platform::host().timerSet(timer, 0, &period, nullptr) != 0) {
            platform::host().close(timer);
            timer = -1;
        }
    }
    if (timer < 0) qWarning("Application restart timer could not be created: restarts are not carried out");
    while (restartRunning_) {
        pollfd fds[2] = {{stopFd_, POLLIN, 0}, {timer, POLLIN, 0}};
        int ready = ::poll(fds, timer >= 0 ? 2 : 1, -1);
        if (!restartRunning_) break;
        if (ready <= 0 || !(fds[1].revents & POLLIN)) continue;
        uint64_t expiries = 0;
        platform::host().read(timer, &expiries, sizeof expiries);

        QList<Wdt_Application> due;
        {
            std::lock_guard<std::mutex> lock(restartMutex_);
            for (RestartApp* pending : pendingRestarts_) {
                if (!pending->GetTimeDifference() && !pending->getRestartCompleted()) {
                    pending->setRestartCompleted(true);
                    due.append(pending->getWdtApp());
                }
            }
        }
        for (const Wdt_Application& app : due) {
            if (!restartRunning_) break;
            handOver(app);
        }
        ++restartPasses_;
    }
    if (timer >= 0) {
        itimerspec off{};
        platform::host().timerSet(timer, 0, &off, nullptr);
        platform::host().close(timer);
    }
}

// Runs the restart in the GUI thread and waits until it is done there, or
// until the watcher goes.
void AppMonitorLinux::handOver(const Wdt_Application& app) {
    unsigned long ticket = 0;
    {
        std::lock_guard<std::mutex> lock(wakeMutex_);
        ticket = handOversDone_ + 1;
    }
    emit notifyRestartApp(app);
    // Queued after the restart slot, so it runs once the slot has finished.
    QMetaObject::invokeMethod(
        this,
        [this] {
            {
                std::lock_guard<std::mutex> lock(wakeMutex_);
                ++handOversDone_;
            }
            wake_.notify_all();
        },
        Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(wakeMutex_);
    wake_.wait(lock, [&] { return handOversDone_ >= ticket || !restartRunning_; });
}

void AppMonitorLinux::checkMaxFailure(const Wdt_Application& app) {
    // Counted in 64 bits: no limit or count makes the comparison overflow.
    // A limit below 1 (only a hand-edited list holds one) means never, as 0 does.
    if (app.FailureMax < 1 || static_cast<long long>(app.FailureCount) + 1 < app.FailureMax) return;
    qInfo("Application Failure Count =%d and Max count = %d\n", app.FailureCount, app.FailureMax);
    const platform::RunResult reboot = platform::run({"reboot"});
    if (!reboot.ok()) qWarning("reboot failed (exit %d)", reboot.exitCode);
}

void AppMonitorLinux::RestartApplication(WdtApplication app) {
    checkMaxFailure(app);
    const std::string name = nameOf(app);
    // SIGTERM to exactly the processes the checks found for this name.
    int signalled = 0;
    for (pid_t pid : findProcesses(name))
        if (platform::kill(pid, SIGTERM) == 0) ++signalled;
    const int status = signalled > 0 ? 0 : 1;
    qInfo("Restart %s Application name [%d] - ", name.c_str(), status);
    const std::string program = pathOf(app) + "/" + name;
    if (!platform::startDetached({program}))
        qWarning("Application %s could not be started again: %s", program.c_str(), std::strerror(errno));
}

void AppMonitorLinux::addOrOverrideApplication(std::string name, std::string path, int timeOut, int failureMax,
                                               bool monitoring, bool ledMonitoring) {
    Wdt_Application app;
    storeField(app.Name, name);
    storeField(app.Path, path);
    app.TimeOutValue = timeOut;
    app.FailureMax = failureMax;
    app.MonitoringEnabled = monitoring;
    app.LedMonitoringEnabled = ledMonitoring;
    const std::string stored = nameOf(app);

    std::lock_guard<std::mutex> lock(appMutex_);
    ++edits_;
    bool matched = false;
    for (Wdt_Application& old : apps_) {
        if (!sameName(old, stored)) continue;
        Wdt_Application replacement = app;
        replacement.State = old.State;
        replacement._previousState = old._previousState;
        replacement.FailureCount = old.FailureMax == failureMax ? old.FailureCount : 0;
        old = replacement;
        matched = true;
    }
    if (!matched) {
        if (apps_.size() < kApplicationLimit)
            apps_.append(app);
        else
            qWarning("Application %s not added: %d applications are watched already", stored.c_str(),
                     static_cast<int>(apps_.size()));
    }
    std::lock_guard<std::mutex> restartLock(restartMutex_);
    deletePendingRestart(app.Name);
}

void AppMonitorLinux::removeApplication(std::string name) {
    {
        std::lock_guard<std::mutex> lock(appMutex_);
        ++edits_;
        apps_.removeIf([&](const Wdt_Application& app) { return sameName(app, name); });
    }
    std::lock_guard<std::mutex> restartLock(restartMutex_);
    for (int i = 0; i < pendingRestarts_.size(); ++i) {
        if (nameOf(pendingRestarts_[i]->getWdtApp()) == name) {
            delete pendingRestarts_.takeAt(i);
            break;
        }
    }
}

void AppMonitorLinux::stopMonitorAll(int kind) {
    // 2: stop the checks under way. A pass samples on the check loop alone
    // and ends at the watcher's end: nothing runs elsewhere to stop.
    if (kind == 2) return;
    {
        std::lock_guard<std::mutex> lock(appMutex_);
        ++edits_;
        switch (kind) {
            case 1:
                for (Wdt_Application& app : apps_) app.MonitoringEnabled = true;
                break;
            case 0: {
                for (Wdt_Application& app : apps_) {
                    app.MonitoringEnabled = false;
                    app.State = NOT_MONITORING;
                    app._previousState = NOT_MONITORING;
                }
                std::lock_guard<std::mutex> restartLock(restartMutex_);
                qDeleteAll(pendingRestarts_);
                pendingRestarts_.clear();
                break;
            }
            default:
                break;
        }
    }
    WDTApplicationManager::StateChange();
}

}  // namespace appMonitor
