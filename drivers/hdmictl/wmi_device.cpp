// The device descriptor and the request path shared by every method.
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "platform/host.h"
#include "wmi_call.h"

// The library binds its own references to this definition (linked with
// -Bsymbolic), so a program's own global of the same name never stands in
// for it.
extern "C" {
HDMICTL_API int fd = -1;
}

namespace hdmictl {

void say(const char* format, ...) {
    va_list ap;
    va_start(ap, format);
    std::vfprintf(stderr, format, ap);
    va_end(ap);
}

Block::Block(const g_wmi_args_t* args, size_t count) { std::memcpy(bytes, args->arg, count); }

bool missingBlock(const char* function, const void* args, const wmi_output_t* output) {
    if (args && output) return false;
    say("\t%s: null argument or output block\n", function);
    return true;
}

bool missingOutput(const char* function, const wmi_output_t* output) { return missingBlock(function, output, output); }

bool issue(unsigned nr, Block& block, wmi_output_t* output) {
    if (platform::host().ioctl(fd, wmiRequest(nr), block.bytes) < 0) {
        int err = errno;
        say("\tioctl failed to send: <error_Name> :: <error_Number> = [%s] :: [%d].\n", std::strerror(err), err);
        return false;
    }
    std::memcpy(output->out, block.bytes, kBlockSize);
    return true;
}

void printW1(int method, const wmi_output_t* o) {
    say("\treturn status of WMI call for %dh :: %Xh\n", method, status(o));
}
void printW2(int method, const wmi_output_t* o) { say("\treturn status of WMI call %dh :: %Xh\n", method, status(o)); }
void printM1(int method, const wmi_output_t* o) { say("\treturned status of method %dh :: %u\n", method, status(o)); }
void printM2(int method, const wmi_output_t* o) { say("\treturned status of method %dh :: %Xh\n", method, status(o)); }

}  // namespace hdmictl

extern "C" {

HDMICTL_API int open_wmi_device(void) {
    // Opening again replaces the held descriptor rather than leaking it.
    close_wmi_device();
    fd = platform::host().open("/dev/wmi_hdmi_device", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        hdmictl::say("Cannot open wmi device file...\n");
    else
        hdmictl::say("Open wmi device file successfully...\n");
    return fd;
}

HDMICTL_API void close_wmi_device(void) {
    if (fd >= 0) platform::host().close(fd);
    fd = -1;
}

}  // extern "C"
