/*
 * Stores the power-on direction and level of eight GPIO lines by rewriting one firmware variable.
 * NvramSetGpioData drives it: ReadEfi loads the present contents into the global
 * GpioExpandControl, then WriteEfi replaces the sixteen line bytes and sends the whole image back.
 * The read must come first, since it supplies the attribute word and the reserved bytes that are
 * written back unchanged. A failed read clears isNvramSupport, and later calls then stop before
 * touching the variable.
 */
#include "efi/gpio_nvram.h"

#include <cstring>

#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* kTag = GPIO_TAG;
constexpr size_t kImageSize = sizeof(GpioExpandImage);

// Copies bytes instead of casting the buffer to the structure, so the buffer's alignment does not
// matter.
template <typename Field>
void take(Field& field, const uint8_t* buffer, size_t offset) {
    std::memcpy(&field, buffer + offset, sizeof field);
}

}  // namespace

GpioExpandImage GpioExpandControl{};
bool isNvramSupport = true;

int ReadEfi(EfiVars& vars) {
    uint8_t buffer[kImageSize] = {};
    size_t lengthRead = 0;
    int error = 0;
    if (!vars.GetVar(buffer, sizeof buffer, &lengthRead, &error)) {
        Log_Error(kTag, "%s - GetVar failed with error: 0x%x", "ReadEfi", error);
        return 0;
    }
    GpioExpandControl = {};
    take(GpioExpandControl.attributes, buffer, offsetof(GpioExpandImage, attributes));
    take(GpioExpandControl.header, buffer, offsetof(GpioExpandImage, header));
    take(GpioExpandControl.kind, buffer, offsetof(GpioExpandImage, kind));
    take(GpioExpandControl.reserved1, buffer, offsetof(GpioExpandImage, reserved1));
    take(GpioExpandControl.direction, buffer, offsetof(GpioExpandImage, direction));
    take(GpioExpandControl.level, buffer, offsetof(GpioExpandImage, level));
    take(GpioExpandControl.reserved2, buffer, offsetof(GpioExpandImage, reserved2));
    // Checked after the copy, so a short read still replaces the image, with zeros for what was
    // not read. A file longer than 260 bytes fails here too.
    if (lengthRead != kImageSize) {
        Log_Error(kTag, "%s - Read size is not correct", "ReadEfi");
        return 0;
    }
    Log_Info(kTag, "%s - GetVar Success", "ReadEfi");
    return 1;
}

int WriteEfi(EfiVars& vars, int directions, int levels) {
    for (int i = 0; i < 8; ++i) {
        GpioExpandControl.direction[i] = static_cast<uint8_t>((directions >> i) & 1);
        GpioExpandControl.level[i] = static_cast<uint8_t>((levels >> i) & 1);
    }
    uint8_t buffer[kImageSize];
    std::memcpy(buffer, &GpioExpandControl, sizeof buffer);
    int error = 0;
    if (!vars.SetVar(buffer, sizeof buffer, &error)) {
        Log_Error(kTag, "%s - SetVar failed with error: 0x%x", "WriteEfi", error);
        return 0;
    }
    Log_Info(kTag, "%s - SetVar Success", "WriteEfi");
    return 1;
}

int NvramSetGpioData(int directions, int levels) {
    Log_Info(kTag, "%s - directions = 0x%x, levels = 0x%x", "NvramSetGpioData", directions, levels);
    if (!isNvramSupport) {
        Log_Info(kTag, "%s - Get NvramSetGpioData Failed, isNvramSupport: false", "NvramSetGpioData");
        return 0;
    }
    EfiVars vars(kGpioExpansionGuid, kGpioExpansionName);
    if (ReadEfi(vars) != 1) {
        Log_Info(kTag, "%s - Get NvramSetGpioData Failed, set isNvramSupport false", "NvramSetGpioData");
        // One failed read of any kind, a wrong size included, turns the feature off for good.
        isNvramSupport = false;
        return 0;
    }
    // A failed write leaves isNvramSupport true, so the next call tries again, starting from a
    // fresh read.
    if (WriteEfi(vars, directions, levels) != 1) return 0;
    Log_Info(kTag, "%s - Set NvramSetGpioData Success", "NvramSetGpioData");
    return 1;
}

}  // namespace boardio
