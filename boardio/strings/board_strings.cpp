/*
 * Serves the board's identity texts from the DMI attribute files. BoardStrGetData picks a reader
 * by kind, lets it fill a zeroed local buffer, drops the line end, stores the needed size and
 * copies only when the text fits. The readers with a source share readDmiAttribute, which writes
 * no terminating zero, so whoever calls a reader directly must pass a zeroed buffer.
 */
#include "strings/board_strings.h"

#include <fcntl.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"
#include "platform/host.h"
#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* kTag = BOARDSTR_LOG_TAG;
constexpr size_t kMaxText = 100;

// The attribute read straight from its file (no shell, no child process). A
// file that is missing or unreadable gives the empty text, as the attribute
// printed by a child would have.
int readDmiAttribute(const char* name, char* text) {
    std::string path = std::string("/sys/class/dmi/id/") + name;
    platform::UniqueFd fd(platform::host().open(path, O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return 1;
    size_t got = 0;
    // A read may return less than asked, so this goes on until end of file, an error or 100 bytes;
    // an interrupted read is tried again.
    while (got < kMaxText) {
        ssize_t n = platform::host().read(fd.get(), text + got, kMaxText - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return 1;
}

}  // namespace

int BoardStrGetManufacturer(char* text) { return readDmiAttribute("board_vendor", text); }
int BoardStrGetName(char* text) { return readDmiAttribute("board_name", text); }
int BoardStrGetRevision(char* text) { return readDmiAttribute("board_version", text); }
int BoardStrGetSerialNumber(char* text) { return readDmiAttribute("board_serial", text); }
int BoardStrGetBiosRevision(char* text) { return readDmiAttribute("bios_version", text); }
int BoardStrGetHwRevision(char*) { return -2; }
int BoardStrGetPlatformType(char*) { return -2; }

int BoardStrGetData(int kind, char* buffer, unsigned int* length) {
    using Reader = int (*)(char*);
    // The order follows the kinds: kind 4 uses index 3, the serial number.
    static const Reader readers[] = {BoardStrGetManufacturer, BoardStrGetName,         BoardStrGetRevision,
                                     BoardStrGetSerialNumber, BoardStrGetBiosRevision, BoardStrGetHwRevision,
                                     BoardStrGetPlatformType};
    if (kind < 1 || kind > 7) return 0;
    if (!length) return -1;
    char text[kMaxText + 1] = {};
    // Kept first, since *length is overwritten before the two are compared.
    unsigned int capacity = *length;
    int result = readers[kind - 1](text);
    if (result != 1) {
        *length = 0;
        return result;
    }
    size_t len = std::strlen(text);
    // Only one newline goes: "abc\n" becomes length 3, so 4 bytes are needed.
    if (len > 0 && text[len - 1] == '\n') text[--len] = '\0';
    auto needed = static_cast<unsigned int>(len + 1);
    Log_Debug(kTag, "Board strType %d = %s", kind, text);
    Log_Debug(kTag, "Board strTypeLen = %d", needed);
    *length = needed;
    if (capacity < needed) {
        Log_Info(kTag, "String buffer length  is not long enough");
        return -3;
    }
    // Tested after *length is stored, so a call without a buffer still learns the size: -3 with
    // capacity 0, -1 with capacity enough.
    if (!buffer) return -1;
    std::memcpy(buffer, text, needed);
    return 1;
}

}  // namespace boardio
