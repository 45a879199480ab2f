// The board lock around a tone's hardware steps. A tone holds it only while
// it programs the hardware at its start and at its end, never while it
// sounds: a long beep must not keep other board work (above all the
// watchdog keep-alive) waiting.
#pragma once

namespace boardio {

class ToneLock {
public:
    virtual ~ToneLock() = default;
    // False when the lock was not obtained.
    virtual bool acquire() = 0;
    virtual void release() = 0;
};

}  // namespace boardio
