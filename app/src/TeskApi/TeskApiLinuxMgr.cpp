#include "TeskApiLinuxMgr.h"

#include "eapi/eapi.h"

uint32_t TeskApiLinuxMgr::Initialize() { return EApiLibInitialize(); }
uint32_t TeskApiLinuxMgr::UnInitialize() { return EApiLibUnInitialize(); }
uint32_t TeskApiLinuxMgr::ApiGetDeviceProductInfo(int* productKind) { return TeskGetDeviceProductInfo(productKind); }
uint32_t TeskApiLinuxMgr::ApiGetFunctionSupport(bool* supported, int function) {
    return TeskGetFunctionSupport(supported, function);
}
