/*
 * Keeps the script and the record of calls that the operations share: each operation gets its
 * entry from answer(), which records the call first, and then takes outputs and return code from
 * that entry.
 */
#include "standin/recording_manager.h"

#include <algorithm>
#include <cstring>

namespace conformance {

// A single call is wrapped into an array, so answer() can index the script in every case.
RecordingManager::RecordingManager(const Json& script)
    : script_(script.is_array()  ? script
              : script.is_null() ? Json::array()
                                 : Json::array({script})) {}

// Entries are taken by position, not by call name: with two entries, the third call has index 2
// and gets none. The reference stays valid because script_ isn't changed after construction.
const Json& RecordingManager::answer(const char* call, Json args) {
    static const Json none{{"returns", 0}};
    const size_t index = calls_.size();
    calls_.push_back({{"call", call}, {"args", std::move(args)}});
    return index < script_.size() ? script_[index] : none;
}

int RecordingManager::returns(const Json& answer) { return answer.value("returns", 0); }

// The capacity counts the zero: "0,1" needs 4, and with 3 only the text is copied.
void RecordingManager::listOutput(const Json& answer, const char* name, char* buffer, unsigned int capacity) {
    const Json outputs = answer.value("outputs", Json::object());
    if (!outputs.contains(name)) return;
    const std::string text = outputs.at(name).get<std::string>();
    const size_t n = std::min<size_t>(text.size() + 1, capacity);
    std::memcpy(buffer, text.c_str(), n);
}

}  // namespace conformance
