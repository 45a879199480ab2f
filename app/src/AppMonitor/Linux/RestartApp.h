// One pending restart: the application's record as it was when its
// not-responding episode began, and when that was (on the board's clock).
#pragma once

#include <QObject>
#include <QString>
#include <ctime>

#include "wdt_application.h"

class RestartApp : public QObject {
    Q_OBJECT
public:
    explicit RestartApp(const Wdt_Application& app);

    Wdt_Application getWdtApp() const { return app_; }
    QString getName() const;
    bool getRestartCompleted() const { return restartCompleted_; }
    void setRestartCompleted(bool completed) { restartCompleted_ = completed; }
    // True while time remains: TimeOutValue minus the whole seconds elapsed
    // since the entry was made is above 0.
    bool GetTimeDifference() const;
    // Entries are the same when their names are (case-sensitive).
    bool operator==(const RestartApp& other) const;

private:
    Wdt_Application app_;
    timespec start_{};  // monotonic: keeps counting across midnight and clock changes
    bool restartCompleted_ = false;
};
