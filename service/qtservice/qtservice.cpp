/*
 * Runs a service's life in the foreground: application, start, event loop, stop, with pause and
 * resume let through by flag.
 */
#include "qtservice.h"

QtServiceBase* QtServiceBase::instance_ = nullptr;

QtServiceBase::QtServiceBase(int argc, char** argv, const QString& name) : argc_(argc), argv_(argv), name_(name) {
    instance_ = this;
}

QtServiceBase::~QtServiceBase() {
    if (instance_ == this) instance_ = nullptr;
}

int QtServiceBase::exec() {
    // The application keeps a reference to the count.
    createApplication(argc_, argv_);
    start();
    const int result = executeApplication();
    // The flag is set before stop() runs, so a second exec() would not stop again.
    if (!stopped_) {
        stopped_ = true;
        stop();
    }
    return result;
}

bool QtServiceBase::requestPause() {
    if (!(flags_ & CanBeSuspended)) return false;
    pause();
    return true;
}

bool QtServiceBase::requestResume() {
    if (!(flags_ & CanBeSuspended)) return false;
    resume();
    return true;
}
