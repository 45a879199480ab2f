// The watchdog clear timer: a timer descriptor on the real-time clock that
// becomes readable at every expiry (8-byte expiry count).
#pragma once

namespace boardctl {

// Creates a non-blocking, close-on-exec timer that first expires after
// `firstSeconds` and then every `periodSeconds` (0: once). A first expiry
// of 0 seconds means at once: it is armed for 1 ns, because a zero first
// expiry would leave it disarmed. On success stores the descriptor in *fd
// and returns true; when the timer cannot be made *fd is left unchanged,
// when it cannot be armed it is destroyed again.
bool create_timer(unsigned int firstSeconds, unsigned int periodSeconds, int* fd);

// Disarms and closes the timer and sets *fd to -1.
bool destroy_timer(int* fd);

}  // namespace boardctl
