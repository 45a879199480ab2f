// Message type of the log callback handed to the application watcher.
#pragma once

enum MsgType {
    MSG_WARNING = 1,
    MSG_CRITICAL = 2,
    MSG_FATAL = 3,
    MSG_INFO = 4,
};
