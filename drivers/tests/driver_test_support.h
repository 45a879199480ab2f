// What the driver tests read besides the libraries' results: the process's
// descriptors on emulated devices, and the libraries' own descriptor
// variables (this program holds copies of them made at load time).
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace driver_test {

// Descriptors of this process open on an emulated device.
inline int deviceDescriptors() {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        auto target = std::filesystem::read_symlink(e.path(), ec);
        n += !ec && target.string().find("boardemu-device") != std::string::npos;
    }
    return n;
}

// The library's own int `name`, as the library itself reads it.
inline int libraryInt(const char* library, const char* name) {
    void* handle = ::dlopen(library, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) return -12345;
    auto* value = static_cast<int*>(::dlsym(handle, name));
    ::dlclose(handle);
    return value ? *value : -12345;
}

inline int hdmiDescriptor() { return libraryInt(HDMICTL_LIBRARY, "fd"); }
inline int wdtDescriptor() { return libraryInt(WDTCTL_LIBRARY, "g_deviceHandle"); }

}  // namespace driver_test
