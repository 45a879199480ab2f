#include "LTeskIotSetupMod.h"

#include <strings.h>

#include <chrono>
#include <cstdio>

#include "../fwsetup_store.h"
#include "tool_delay.h"

namespace emu {
namespace {

using fwsetup::Failure;

bool sameWord(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

// The tool takes plain decimal numbers, as the firmware's option fields do.
bool parseDecimal(const std::string& text, long long* value) {
    if (text.empty() || text.size() > 18) return false;
    size_t i = text[0] == '-' ? 1 : 0;
    if (i == text.size()) return false;
    for (size_t k = i; k < text.size(); ++k)
        if (text[k] < '0' || text[k] > '9') return false;
    *value = std::stoll(text);
    return true;
}

std::string hex(long long v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
    return buf;
}

std::string dataLines(const std::vector<uint8_t>& data) {
    std::string out;
    for (size_t i = 0; i < data.size(); ++i) {
        out += std::to_string(data[i]);
        out += (i % 16 == 15 || i + 1 == data.size()) ? "\n" : " ";
    }
    return out;
}

const char* kUsage =
    "usage: LTeskIotSetupMod CheckPassword <password> NoCheck\n"
    "       LTeskIotSetupMod SetOptionData <option> <value> NoCheck\n"
    "       LTeskIotSetupMod GetOptionData <option> [AData] NoCheck\n";

}  // namespace

platform::RunResult fwsetupToolStandIn(const Board& board, const std::vector<std::string>& argv,
                                       const platform::RunOptions& options) {
    const std::chrono::milliseconds delay = fwsetup::toolDelay(board);
    if (delay.count() > 0) {
        if (auto killed = waitOutToolDelay(delay, options)) return *killed;
    }
    // argv: tool, method, up to two values, "NoCheck".
    if (argv.size() < 4 || argv.size() > 5 || argv.back() != "NoCheck") return exitWith(2, "", kUsage, options);
    const std::string& method = argv[1];
    const std::string& word = argv[2];

    if (auto f = fwsetup::injectedFailure(board, word)) {
        switch (*f) {
            case Failure::NotStarted:
                return platform::RunResult{};
            case Failure::NonZeroExit:
                return exitWith(1, "", "LTeskIotSetupMod: firmware interface error\n", options);
            case Failure::NoMarker:
                return exitWith(0, "Done\n", "", options);
        }
    }

    if (sameWord(method, "CheckPassword")) {
        if (argv.size() != 4) return exitWith(2, "", kUsage, options);
        if (word != fwsetup::password(board)) return exitWith(1, "", "Password check failed\n", options);
        return exitWith(0, "Success\n", "", options);
    }

    if (sameWord(method, "SetOptionData")) {
        if (argv.size() != 5) return exitWith(2, "", kUsage, options);
        long long value = 0;
        if (!parseDecimal(argv[3], &value)) return exitWith(2, "", "Invalid value: " + argv[3] + "\n", options);
        if (!fwsetup::writeOptionValue(board, word, value))
            return exitWith(3, "", "Option not found: " + word + "\n", options);
        return exitWith(0, "Option " + word + " set\nSuccess\n", "", options);
    }

    if (sameWord(method, "GetOptionData")) {
        bool additional = argv.size() == 5;
        if (additional && argv[3] != "AData") return exitWith(2, "", kUsage, options);
        auto all = fwsetup::loadOptions(board);
        auto it = all.find(word);
        if (it == all.end()) return exitWith(3, "", "Option not found: " + word + "\n", options);
        const auto& o = it->second;
        if (additional && o.data) return exitWith(0, "Success\nAddition Data:\n" + dataLines(*o.data), "", options);
        return exitWith(0, "Success, Value: " + hex(o.value) + "\n", "", options);
    }

    return exitWith(2, "", "Unknown method: " + method + "\n" + kUsage, options);
}

}  // namespace emu
