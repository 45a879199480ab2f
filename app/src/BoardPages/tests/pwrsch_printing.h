// How the schedule's days read in test failures.
#pragma once

#include <ostream>

#include "PwrSchTypes.h"

inline void PrintTo(const DayTimeItem& d, std::ostream* os) {
    *os << d.hour << ":" << d.minute << (d.enabled ? " on" : " off");
}
