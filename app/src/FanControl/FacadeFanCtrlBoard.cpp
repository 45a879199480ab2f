/*
 * Supplies the board object used by default, whose fan calls all return one error code. Callers
 * reach it through the FanCtrlBoard interface and so need no special case for a board that cannot
 * answer.
 */
#include "FanCtrlBoard.h"

namespace {
// Until the facade carries the fan operations every call fails as an
// uninitialised library does.
class NotReadyBoard : public FanCtrlBoard {
public:
    static constexpr uint32_t kNotReady = 0xFFFFF0FFu;
    // The output arguments are never written here or in the calls below, so a caller must check
    // the return code before reading them.
    uint32_t GetFanControlCapability(int*, int*, int*, int*) override { return kNotReady; }
    uint32_t GetFanControlFanSupport(unsigned int, bool*) override { return kNotReady; }
    uint32_t GetFanControlFanDataByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) override {
        return kNotReady;
    }
    uint32_t GetFanControlNsmfDataByFan(unsigned int, unsigned int*, unsigned int*, unsigned int*, unsigned int*,
                                        unsigned int*, unsigned int*, unsigned int*, unsigned int*) override {
        return kNotReady;
    }
    uint32_t GetFanControlNsmfDataByFanStep(unsigned int, unsigned int, unsigned int, unsigned int*,
                                            unsigned int*) override {
        return kNotReady;
    }
    uint32_t GetFanControlFanMode(int*) override { return kNotReady; }
    uint32_t SetFanControlFanMode(int) override { return kNotReady; }
    uint32_t SetFanControlManualByFanStep(unsigned int, unsigned int, unsigned int*, unsigned int*) override {
        return kNotReady;
    }
};
}  // namespace

FanCtrlBoard* defaultFanCtrlBoard() {
    // Built on the first call and shared by all callers, who must not delete it.
    static NotReadyBoard board;
    return &board;
}
