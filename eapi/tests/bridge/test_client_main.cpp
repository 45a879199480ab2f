// A process of its own on libeapi.so.0:
//   static-exit   initialises through a function-local static (as a
//                 process-wide facade does), makes one call and returns
//                 from main; that static and a global one release the
//                 library from their destructors.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "eapi/eapi.h"

namespace {

// Destructors run after standard output may be gone: plain writes.
void say(const std::string& line) {
    std::string text = line + "\n";
    ssize_t n = ::write(1, text.data(), text.size());
    (void)n;
}

struct ReleasesAtExit {
    ~ReleasesAtExit() { say("global-uninit=" + std::to_string(EApiLibUnInitialize())); }
};
ReleasesAtExit g_releases;

struct Facade {
    Facade() { say("init=" + std::to_string(EApiLibInitialize())); }
    ~Facade() { say("facade-uninit=" + std::to_string(EApiLibUnInitialize())); }
    static Facade& instance() {
        static Facade facade;
        return facade;
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], "static-exit") != 0) return 2;
    Facade::instance();
    int product = -1;
    const unsigned int status = TeskGetDeviceProductInfo(&product);
    say("product=" + std::to_string(status) + " class=" + std::to_string(product));
    return 0;
}
