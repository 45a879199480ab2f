// iTeskApiMgr on libeapi.so.0.
#pragma once

#include "iTeskApiMgr.h"

class TeskApiLinuxMgr : public iTeskApiMgr {
public:
    uint32_t Initialize() override;
    uint32_t UnInitialize() override;
    uint32_t ApiGetDeviceProductInfo(int* productKind) override;
    uint32_t ApiGetFunctionSupport(bool* supported, int function) override;
};
