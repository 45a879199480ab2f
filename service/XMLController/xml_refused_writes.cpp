// Writes of the advanced settings refused for want of the lock, tried again
// off the main thread; and the lock files and second copies laid out beside
// the files the desktop program rewrites in place.
#include <sys/stat.h>

#include <cstring>

#include "XMLReadWriteControllerbase.h"
#include "common/program_directory.h"
#include "common/settings_file.h"
#include "platform/host.h"
#include "xml_file_names.h"

namespace dataB {
namespace {
using Lock = std::lock_guard<std::recursive_mutex>;

QString inProgramDirectory(const QString& name) { return common::programDirectory() + QLatin1Char('/') + name; }
}  // namespace

// Under mutex_.
void XMLReadWriteControllerbase::refuse(const AdvancedChange& change) {
    // The desktop's answer said "not taken": its fields are dropped.
    if (!change.failoverOn) return;
    AdvancedChange kept;
    kept.failoverOn = change.failoverOn;
    refused_ = kept;
    qCritical("Failover value %d kept and tried again later", *kept.failoverOn);
    std::lock_guard<std::mutex> lock(retryMutex_);
    retryWanted_ = true;
    if (!retryThread_.joinable() && !retryStop_) retryThread_ = std::thread([this] { retryLoop(); });
    retryWake_.notify_all();
}

bool XMLReadWriteControllerbase::writesRefused() const {
    Lock lock(mutex_);
    return refused_.has_value();
}

bool XMLReadWriteControllerbase::retryRefusedWrites(std::chrono::milliseconds lockWait) {
    if (!writesRefused()) return true;
    // The lock is waited for without the store: the main thread goes on meanwhile.
    const bool written = writeAdvancedChange(lockWait, true);
    Lock lock(mutex_);
    if (!written && !refused_)
        qCritical("Advanced settings could not be written on a later try: not tried again");
    return !refused_;
}

void XMLReadWriteControllerbase::retryLoop() {
    std::unique_lock<std::mutex> lock(retryMutex_);
    while (!retryStop_) {
        if (!retryWanted_) {
            retryWake_.wait(lock);
            continue;
        }
        retryWanted_ = false;
        lock.unlock();
        const bool done = retryRefusedWrites(kRetryLockWait);
        lock.lock();
        if (done) continue;
        retryWanted_ = true;
        retryWake_.wait_for(lock, kRetryPause, [this] { return retryStop_; });
    }
}

void XMLReadWriteControllerbase::stopRetrying() {
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(retryMutex_);
        retryStop_ = true;
        retryWake_.notify_all();
        thread.swap(retryThread_);
    }
    if (thread.joinable()) thread.join();
}

void XMLReadWriteControllerbase::layOutSharedFiles() {
    auto& h = platform::host();
    const QString advanced = inProgramDirectory(WDTAdvancedSettingFileName);
    if (int err = common::layOutLockFile(advanced, 0, common::desktopGroup()))
        qCritical("Lock file of %s not laid out: %s", qPrintable(advanced), std::strerror(err));
    // Its second copy (root's, the desktop group's, as the file): a cut
    // that tears the file is read from it.
    if (int err = common::layOutSecondCopy(advanced))
        qCritical("Second copy of %s not laid out: %s", qPrintable(advanced), std::strerror(err));
    for (const QString* name :
         {&ApplicationListFileName, &ServerListFileName, &ApplicationTemplateFileName, &ServerTemplateFileName}) {
        const QString file = inProgramDirectory(*name);
        struct stat st {};
        if (h.lstat(file.toStdString(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (int err = common::layOutLockFile(file, st.st_uid, st.st_gid))
            qCritical("Lock file of %s not laid out: %s", qPrintable(file), std::strerror(err));
        const bool list = name == &ApplicationListFileName || name == &ServerListFileName;
        if (list)
            if (int err = common::layOutSecondCopy(file))
                qCritical("Second copy of %s not laid out: %s", qPrintable(file), std::strerror(err));
    }
}

}  // namespace dataB
