// boardlinkd's request handling under arbitrary texts: the dispose test,
// ParseRequest with every handler behind it, and the reply written as the
// daemon writes it. On an emulated model board whose clock never waits, so
// tones and refreshes cost nothing. Nothing may throw or crash.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "boardmgr/hw_io_manager.h"
#include "emu_profiles/model_profiles.h"
#include "fuzz_board.h"
#include "fuzz_target.h"
#include "request_parser.h"

namespace {

using namespace boardlink;

struct Daemon {
    std::unique_ptr<TeskCHwIoManager> manager;
    std::unique_ptr<TeskCHwIoManager::Logger> logger;
    std::unique_ptr<daemon::HandlerContext> context;

    Daemon() {
        const emu::Board& board = fuzz::activeBoard(emu_models::profileName(25));
        // The watchdog's hand-off to boardctld ends at a sender that says yes.
        board.writeFile("/usr/lib/Brivanta/sender", "#!/bin/sh\nexit 0\n");
        std::filesystem::permissions(board.root() + "/usr/lib/Brivanta/sender", std::filesystem::perms::owner_all);
        manager = std::make_unique<TeskCHwIoManager>();
        logger = std::make_unique<TeskCHwIoManager::Logger>("boardlinkd");
        context = std::make_unique<daemon::HandlerContext>(daemon::HandlerContext{*manager, *logger});
    }
    static Daemon& instance() {
        static Daemon* d = new Daemon;  // kept to the end of the process
        return *d;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Daemon& d = Daemon::instance();
    const std::string text(reinterpret_cast<const char*>(data), size);
    bool dispose = false;
    try {
        dispose = protocol::isDispose(protocol::parse(text));
    } catch (const protocol::Json::exception&) {
    }
    if (dispose) return 0;
    const protocol::Json reply = daemon::ParseRequest(text, *d.context);
    // Written as the daemon posts it: bad bytes replaced, never a throw.
    const std::string written = protocol::dumpReplacing(reply);
    if (written.empty()) std::abort();
    return 0;
}
