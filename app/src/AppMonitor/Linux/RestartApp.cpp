/*
 * Keeps a copy of an application's record with its creation time, from which the time left is
 * worked out at each call.
 */
#include "RestartApp.h"

#include <cstring>

#include "platform/host.h"

RestartApp::RestartApp(const Wdt_Application& app) : app_(app), start_(platform::host().now(CLOCK_MONOTONIC)) {}

QString RestartApp::getName() const {
    // The bounded length allows for a name that fills its array without a terminator.
    return QString::fromLocal8Bit(app_.Name, static_cast<qsizetype>(::strnlen(app_.Name, sizeof app_.Name)));
}

bool RestartApp::GetTimeDifference() const {
    const timespec now = platform::host().now(CLOCK_MONOTONIC);
    long long elapsedNs = (static_cast<long long>(now.tv_sec) - start_.tv_sec) * 1000000000LL + (now.tv_nsec - start_.tv_nsec);
    const long long elapsedSeconds = elapsedNs / 1000000000LL;  // truncated toward zero
    // With a time-out of 60, 59.9 s elapsed count as 59 and leave 1; at 60 s nothing remains.
    return static_cast<long long>(app_.TimeOutValue) - elapsedSeconds > 0;
}

bool RestartApp::operator==(const RestartApp& other) const {
    return std::strncmp(app_.Name, other.app_.Name, sizeof app_.Name) == 0;
}
