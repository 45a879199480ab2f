// The fan operations of the board API facade the task controller uses, by
// the facade's names and arguments (status 0 is success; duties 0..255).
#pragma once

#include <cstdint>

class FanCtrlBoard {
public:
    virtual ~FanCtrlBoard() = default;
    virtual uint32_t GetFanControlCapability(int* modeType, int* stepCount, int* modeList, int* manualMap) = 0;
    virtual uint32_t GetFanControlFanSupport(unsigned int fan, bool* supported) = 0;
    virtual uint32_t GetFanControlFanDataByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                                   unsigned int* duties) = 0;
    virtual uint32_t GetFanControlNsmfDataByFan(unsigned int fan, unsigned int* t1, unsigned int* t2,
                                                unsigned int* t3, unsigned int* t4, unsigned int* d1,
                                                unsigned int* d2, unsigned int* d3, unsigned int* d4) = 0;
    virtual uint32_t GetFanControlNsmfDataByFanStep(unsigned int fan, unsigned int mode, unsigned int steps,
                                                    unsigned int* temperatures, unsigned int* duties) = 0;
    virtual uint32_t GetFanControlFanMode(int* mode) = 0;
    virtual uint32_t SetFanControlFanMode(int mode) = 0;
    virtual uint32_t SetFanControlManualByFanStep(unsigned int fan, unsigned int steps, unsigned int* temperatures,
                                                  unsigned int* duties) = 0;
};

// The process's board: the fan operations of the board API facade.
FanCtrlBoard* defaultFanCtrlBoard();
