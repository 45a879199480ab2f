// The steps every WMI method function shares: the request codes, the
// 256-byte block, issuing the request and the status lines.
#pragma once

#include <linux/ioctl.h>

#include <cstdio>

#include "kyb_wmi_hdmi_lib.h"

namespace hdmictl {

// Read-write requests of type 'W' whose size field is 8 whatever the block's
// real size: the driver expects exactly these codes.
constexpr unsigned long wmiRequest(unsigned nr) { return _IOC(_IOC_READ | _IOC_WRITE, 'W', nr, 8); }
static_assert(wmiRequest(0x01) == 0xC0085701UL && wmiRequest(0xFA) == 0xC00857FAUL);

constexpr size_t kBlockSize = 256;

// The zeroed block with the first `count` argument bytes copied to its start.
struct Block {
    unsigned char bytes[kBlockSize] = {};
    Block() = default;
    Block(const g_wmi_args_t* args, size_t count);
};

// Issues request nr on the library's descriptor. On failure prints the
// ioctl line and returns false, leaving the output alone; on success copies
// the whole answer to the output.
bool issue(unsigned nr, Block& block, wmi_output_t* output);

inline unsigned status(const wmi_output_t* o) { return o->out[0]; }

// The status lines: W1/W2 "return status of WMI call", M1/M2 "returned
// status of method", with the method's id as its banner shows it.
void printW1(int method, const wmi_output_t* o);
void printW2(int method, const wmi_output_t* o);
void printM1(int method, const wmi_output_t* o);
void printM2(int method, const wmi_output_t* o);

// A null argument or output block: the line "\t<function>: null argument or
// output block\n" and true, before anything is sent. Methods that read no
// argument bytes ask only about their output.
bool missingBlock(const char* function, const void* args, const wmi_output_t* output);
bool missingOutput(const char* function, const wmi_output_t* output);

// Diagnostics go to standard error.
void say(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline void sayText(const char* text) { std::fputs(text, stderr); }

}  // namespace hdmictl
