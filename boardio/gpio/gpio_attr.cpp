/*
 * Turns line operations into opens, reads and writes of the kernel's sysfs GPIO files, all through
 * platform::host(). The readers share readFirstWord and the writers share writeWord; both give 0
 * for success and a positive errno when the open fails. Each call opens and closes its file again,
 * so no descriptor or file position is kept between calls.
 */
#include "gpio/gpio_attr.h"

#include <fcntl.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/log.h"
#include "platform/host.h"

namespace boardio {
namespace {

constexpr const char* kTag = GPIO_TAG;

// Drops the whitespace around the word: "in" followed by a newline comes out as "in", which lets
// callers compare with strcmp.
int readFirstWord(const std::string& path, char* word, size_t wordSize) {
    int fd = platform::host().open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    char buf[64];
    ssize_t n = platform::host().read(fd, buf, sizeof buf);
    size_t len = n > 0 ? static_cast<size_t>(n) : 0;
    size_t i = 0;
    while (i < len && std::isspace(static_cast<unsigned char>(buf[i]))) ++i;
    // The copy stops one short of wordSize to leave room for the terminator: a wordSize of 4 keeps
    // at most three characters.
    size_t out = 0;
    while (i < len && !std::isspace(static_cast<unsigned char>(buf[i])) && out + 1 < wordSize) word[out++] = buf[i++];
    if (wordSize > 0) word[out] = '\0';
    return platform::host().close(fd) == 0 ? 0 : -1;
}

int writeWord(const std::string& path, const char* text) {
    int fd = platform::host().open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    size_t length = std::strlen(text);
    // gpiolib refuses a word it does not take (a level on an input line) here.
    ssize_t w = platform::host().write(fd, text, length);
    // Worked out before close, which may change errno. The EIO fallback keeps a failed write from
    // coming out as 0, and a partly written word counts as a failure too.
    int err = w < 0 ? (errno ? errno : EIO) : (static_cast<size_t>(w) != length ? EIO : 0);
    platform::host().close(fd);
    return err;
}

}  // namespace

std::string gpioNodePath(unsigned int line) { return "/sys/class/gpio/gpio" + std::to_string(line); }

int sysfs_read_direction_attr(const char* node, char* word, size_t wordSize) {
    return readFirstWord(std::string(node) + "/direction", word, wordSize);
}

int sysfs_read_level_attr(const char* node, char* word, size_t wordSize) {
    return readFirstWord(std::string(node) + "/value", word, wordSize);
}

// The kernel starts a line low when it takes "out", so a high level has to be written after the
// direction.
int sysfs_write_direction_attr(const char* node, int input) {
    int r = writeWord(std::string(node) + "/direction", input == 1 ? "in" : "out");
    if (r == 0) Log_Debug(kTag, input == 1 ? "GpioSetDrection %s set in" : "GpioSetDrection %s set out", node);
    return r;
}

int sysfs_write_level_attr(const char* node, int high) {
    int r = writeWord(std::string(node) + "/value", high == 1 ? "1" : "0");
    if (r == 0) Log_Debug(kTag, high == 1 ? "GpioSetLevel %s set high" : "GpioSetLevel %s set low", node);
    return r;
}

// The write's result is dropped, so a caller that needs to know must look for the line's node
// afterwards.
int sysfs_export_gpio_attr(int line) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", line);
    writeWord("/sys/class/gpio/export", text);
    return 0;
}

}  // namespace boardio
