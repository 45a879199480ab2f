// Registers the shared records with Qt's meta-type system under their own
// names, so they travel through queued signals between threads.
#pragma once

#include "common/advanced_status.h"
#include "common/edid_detail.h"
#include "common/kyb_detail.h"
#include "common/paired_info.h"
#include "common/wmi_blocks.h"

// Safe to call more than once and from any thread.
void registerRecordMetaTypes();
