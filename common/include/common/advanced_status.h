// The watchdog keeper's answer to an advanced-settings change, sent back to
// the desktop program as it stands (four int32, host byte order).
#pragma once

#include <QMetaType>
#include <cstddef>
#include <cstdint>

struct AdvancedStatus {
    int32_t wdtEnabled = 0;   // 1 when the keeper keeps the watchdog
    int32_t timeout = 0;      // seconds
    int32_t showStartup = 0;  // 1 when the desktop program shows at start
    int32_t status = 0;       // 1: the settings were taken

    bool operator==(const AdvancedStatus&) const = default;
};

// The name the signal and slot signatures use.
using AdvancedSettingsStatus = AdvancedStatus;

static_assert(sizeof(AdvancedStatus) == 16, "the answer is four int32 on the wire");
static_assert(offsetof(AdvancedStatus, status) == 12);

Q_DECLARE_METATYPE(AdvancedStatus)
