#pragma once

#include "buzzer/tone_lock.h"
#include "core/cmutex.h"

namespace boardio {

// The board lock for a tone's hardware steps, named after the export.
class BoardToneLock final : public ToneLock {
public:
    explicit BoardToneLock(const char* name) : mutex_(name) {}
    bool acquire() override { return mutex_.lock() == 0; }
    void release() override { mutex_.unlock(); }

private:
    CMutex mutex_;
};

}  // namespace boardio
