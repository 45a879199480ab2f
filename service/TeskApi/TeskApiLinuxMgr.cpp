/*
 * Forwards the manager's calls to the EAPI C library and returns its status unchanged, keeping no
 * state. Initialize and UnInitialize go through the virtual ApiLib pair.
 */
#include "TeskApiLinuxMgr.h"

#include "eapi/eapi.h"

TeskApiLinuxMgr::TeskApiLinuxMgr(QObject* parent) : QObject(parent) {}

uint32_t TeskApiLinuxMgr::Initialize() { return ApiLibInitialize(); }
uint32_t TeskApiLinuxMgr::UnInitialize() { return ApiLibUnInitialize(); }
uint32_t TeskApiLinuxMgr::ApiLibInitialize() { return EApiLibInitialize(); }
uint32_t TeskApiLinuxMgr::ApiLibUnInitialize() { return EApiLibUnInitialize(); }
uint32_t TeskApiLinuxMgr::ApiIsModelSupported(bool* supported) { return TeskIsModelSupported(supported); }
