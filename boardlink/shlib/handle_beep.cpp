// Beep, board strings and display.
#include "boardlink/boardlink.h"
#include "handle_cell.h"

using boardlink::handle::forward;

// __func__ is taken outside the lambda, so a failure is logged under "_Beep"; inside, it would
// name the lambda's own operator.
int _Beep(void* handle, unsigned int frequency, unsigned int duration) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.Beep(frequency, duration); });
}

// Neither buffer nor length is tested here; both reach the client method as the caller gave them.
int _HwmBoardStrGetData(void* handle, int id, char* buffer, unsigned int* length) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.HwmBoardStrGetData(id, buffer, length); });
}

// The daemon's answer to the display category holds only "trans_id", so replyResult finds no
// result in it. This holds for the four display functions.
int _DisplayBackLightGetEnable(void* handle, unsigned int display, unsigned int* enable) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.DisplayBackLightGetEnable(display, enable); });
}

int _DisplayBackLightSetEnable(void* handle, unsigned int display, unsigned int enable) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.DisplayBackLightSetEnable(display, enable); });
}

int _DisplayGetBrightness(void* handle, unsigned int display, unsigned int* brightness) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.DisplayGetBrightness(display, brightness); });
}

int _DisplaySetBrightness(void* handle, unsigned int display, unsigned int brightness) {
    return forward(__func__, handle, [&](TeskPipeClient& c) { return c.DisplaySetBrightness(display, brightness); });
}
