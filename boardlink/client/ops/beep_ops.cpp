// Beep, board strings and display: the "beep", "boardstr" and "display"
// requests.
#include <cstring>

#include "pipe_client.h"

using namespace boardlink::protocol;

int TeskPipeClient::Beep(unsigned int frequency, unsigned int duration) {
    Json reply =
        Request(category::kBeep, {{"duration", duration}, {"freq", frequency}, {key::kFunc, "beep"}, {key::kMethod, "set"}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}

int TeskPipeClient::HwmBoardStrGetData(int id, char* buffer, unsigned int* length) {
    const char* name = boardStringName(id);
    if (!name) return kInvalidArgument;
    // Outputs the call could not write are refused before anything is sent.
    if (!length || (!buffer && *length > 0)) return kInvalidArgument;
    const unsigned int size = *length;
    Json reply = Request(category::kBoardStr,
                         {{"length", size}, {key::kFunc, "boardstr"}, {key::kMethod, "get"}, {key::kType, name}});
    int result = kFailure;
    if (!ResultOf(reply, &result)) return kFailure;
    const Json& param = ParamOf(reply);
    auto value = param.find("value");
    auto reported = param.find("length");
    if (reported != param.end() && reported->is_number()) *length = number<uint32_t>(*reported);
    if (result == kSuccess && value != param.end() && value->is_string()) {
        const std::string& text = value->get_ref<const std::string&>();
        // The string and its terminating zero, as libboardmgr gives it; a
        // value that would not fit is not copied at all.
        if (text.size() >= size) return kBufferTooSmall;
        std::memcpy(buffer, text.data(), text.size());
        buffer[text.size()] = '\0';
    }
    return result == kSuccess || result == kNotSupported || result == kBufferTooSmall ? result : kFailure;
}

// "display" has no handler in boardlinkd: the reply has no "param", so each
// of these returns 0 with its output as it was.
int TeskPipeClient::DisplayBackLightGetEnable(unsigned int display, unsigned int* enable) {
    (void)display;  // not carried
    (void)enable;
    Json reply = Request(category::kDisplay, {{key::kFunc, "backlight"}, {key::kMethod, "get"}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}

int TeskPipeClient::DisplayBackLightSetEnable(unsigned int display, unsigned int enable) {
    (void)display;
    Json reply = Request(category::kDisplay, {{"enable", enable}, {key::kFunc, "backlight"}, {key::kMethod, "set"}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}

int TeskPipeClient::DisplayGetBrightness(unsigned int display, unsigned int* brightness) {
    (void)display;
    (void)brightness;
    Json reply = Request(category::kDisplay, {{key::kFunc, "brightness"}, {key::kMethod, "get"}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}

int TeskPipeClient::DisplaySetBrightness(unsigned int display, unsigned int brightness) {
    (void)display;
    Json reply = Request(category::kDisplay, {{key::kFunc, "brightness"}, {key::kMethod, "set"}, {"value", brightness}});
    int result = kFailure;
    return ResultOf(reply, &result) ? result : kFailure;
}
