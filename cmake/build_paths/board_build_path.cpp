#include "board_build_path.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>
#include <string_view>

// The two roots are the only absolute paths compiled into a build's
// programs; everything else names them relatively, so a clone in another
// folder compiles to the same objects.
const char* board_build_path(const char* name) {
    static std::mutex mutex;
    static std::set<std::string> paths;  // nodes never move: c_str() stays valid
    std::string_view n = name ? name : "";
    std::string path;
    if (n.substr(0, 7) == "@build/") {
        path = std::string(BOARD_BUILD_ROOT) + "/" + std::string(n.substr(7));
    } else if (n.substr(0, 8) == "@source/") {
        path = std::string(BOARD_SOURCE_ROOT) + "/" + std::string(n.substr(8));
    } else {
        std::fprintf(stderr, "board_build_path: not a build or source path: %s\n", name ? name : "(null)");
        std::abort();
    }
    std::lock_guard<std::mutex> lock(mutex);
    return paths.insert(path).first->c_str();
}
