// The LED group block: read (101) and write (102).
#include <cstring>

#include "wmi_call.h"

using namespace hdmictl;

extern "C" {

// The argument block is never read and may be null; the two selector bytes below are fixed.
HDMICTL_API int query_ledgroup_attribute(const g_wmi_args_t*, wmi_output_t* output) {
    if (missingOutput(__func__, output)) return -1;
    say("*****  QUERY LED GROUP ATTRIBUTE:  101*****\n\n");
    // The driver's read selector, whatever the caller passes.
    Block block;
    block.bytes[0] = 1;
    block.bytes[1] = 0;
    if (!issue(0x65, block, output)) return -1;
    printW2(101, output);
    printM1(101, output);
    // Runs before the status check, so all 256 bytes are logged even when the driver reports a
    // failure.
    for (size_t i = 0; i < kBlockSize; ++i)
        say("*****  QUERY LED GROUP ATTRIBUTE:  101 ***** [%d] :: value [%d]  \n", static_cast<int>(i),
            static_cast<int>(output->out[i]));
    if (status(output) != 0) {
        say("\tfailed to get QUERY LED GROUP ATTRIBUTE:\n");
        return -1;
    }
    say("\tsuccessfully get QUERY LED GROUP ATTRIBUTE:\n");
    return 0;
}

// ledBlock must point to at least 256 readable bytes, since the length cannot be checked here and
// the whole block is copied.
HDMICTL_API int update_ledgroup_attribute(const unsigned char* ledBlock, wmi_output_t* output) {
    if (missingBlock(__func__, ledBlock, output)) return -1;
    say("*****  UPDATE LED GROUP ATTRIBUTE:  102*****\n\n");
    Block block;
    std::memcpy(block.bytes, ledBlock, kBlockSize);
    // The driver writes its answer over the block it is given. That is the local copy, so the
    // caller's LED data stays unchanged and the answer reaches output.
    if (!issue(0x66, block, output)) return -1;
    printW2(102, output);
    printM1(102, output);
    if (status(output) != 0) {
        say("\tfailed to set UPDATE LED GROUP ATTRIBUTE:\n");
        return -1;
    }
    say("\tsuccessfully UPDATE LED GROUP ATTRIBUTE:\n");
    return 0;
}

}  // extern "C"
