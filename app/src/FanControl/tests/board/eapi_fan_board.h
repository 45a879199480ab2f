// Until the facade carries the fan operations: the library's fan calls.
#pragma once

#include "FanCtrlBoard.h"
#include "eapi/eapi.h"

// Hands each call unchanged to the library function of the same purpose and returns its status.
// The object's lifetime brackets the library's use, initialized in the constructor and released in
// the destructor, so it has to outlive the calls made through it.
struct EapiFanBoard : FanCtrlBoard {
    EapiFanBoard() { EApiLibInitialize(); }
    ~EapiFanBoard() override { EApiLibUnInitialize(); }
    uint32_t GetFanControlCapability(int* a, int* b, int* c, int* d) override { return TeskGetFanControlCapability(a, b, c, d); }
    uint32_t GetFanControlFanSupport(unsigned int f, bool* s) override { return TeskGetFanControlFanSupport(f, s); }
    uint32_t GetFanControlFanDataByFanStep(unsigned int f, unsigned int n, unsigned int* t, unsigned int* d) override {
        return TeskGetFanControlFanDataByFanStep(f, n, t, d);
    }
    // The order counts: the task controller passes four temperatures, then four duties, all of one
    // pointer type, so a mix-up would still compile.
    uint32_t GetFanControlNsmfDataByFan(unsigned int f, unsigned int* a, unsigned int* b, unsigned int* c, unsigned int* d,
                                        unsigned int* e, unsigned int* g, unsigned int* h, unsigned int* i) override {
        return TeskGetFanControlNsmfDataByFan(f, a, b, c, d, e, g, h, i);
    }
    uint32_t GetFanControlNsmfDataByFanStep(unsigned int f, unsigned int m, unsigned int n, unsigned int* t,
                                            unsigned int* d) override {
        // The mode precedes the point count; both are unsigned int, so swapping them would go
        // unnoticed too.
        return TeskGetFanControlNsmfDataByFanStep(f, m, n, t, d);
    }
    uint32_t GetFanControlFanMode(int* m) override { return TeskGetFanControlFanMode(m); }
    uint32_t SetFanControlFanMode(int m) override { return TeskSetFanControlFanMode(m); }
    uint32_t SetFanControlManualByFanStep(unsigned int f, unsigned int n, unsigned int* t, unsigned int* d) override {
        return TeskSetFanControlManualByFanStep(f, n, t, d);
    }
};
