// Qt's log lines caught for a test: start() in the fixture's set-up, stop()
// in its tear-down, and in between every line with its type.
#pragma once

#include <QString>
#include <QtGlobal>
#include <mutex>
#include <string>
#include <vector>

namespace qttest {

struct Message {
    QtMsgType type;
    std::string text;
};

class CaughtMessages {
public:
    // Forgets what was caught before and catches from now on.
    static void start() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.clear();
        }
        previous_ = qInstallMessageHandler(catchMessage);
    }
    static void stop() { qInstallMessageHandler(previous_); }

    static std::vector<Message> all() {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }
    // A line of this type holds part.
    static bool has(QtMsgType type, const std::string& part) {
        for (const auto& m : all())
            if (m.type == type && m.text.find(part) != std::string::npos) return true;
        return false;
    }

private:
    static void catchMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back({type, text.toStdString()});
    }

    static inline std::mutex mutex_;
    static inline std::vector<Message> messages_;
    static inline QtMessageHandler previous_ = nullptr;
};

}  // namespace qttest
