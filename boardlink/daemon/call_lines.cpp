/*
 * Counts calls per client and per user in one-second windows and folds the info lines of calls
 * beyond the limit into one summary line. starts() counts a call and returns who is over the
 * limit; the caller hands that name back to held() with the call's kind and line count. Summaries
 * come out when count() opens a new window, or through due() and flush(). All of them share
 * clients_ without a lock, so calls must not overlap.
 */
#include "call_lines.h"

namespace boardlink::daemon {
namespace {

constexpr auto kSecond = std::chrono::seconds(1);
constexpr size_t kKinds = 12;
constexpr size_t kWordLength = 24;

// These words come from a client's request and end up in log lines and map keys, so length and
// characters are limited.
bool plainWord(const std::string& s) {
    if (s.empty() || s.size() > kWordLength) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

}  // namespace

std::string CallLines::kindOf(const protocol::Json& request) {
    if (!request.is_object()) return "other";
    const auto type = request.find(protocol::key::kType);
    const auto param = request.find(protocol::key::kParam);
    if (type == request.end() || !type->is_string() || param == request.end() || !param->is_object())
        return "other";
    const auto func = param->find(protocol::key::kFunc);
    if (func == param->end() || !func->is_string()) return "other";
    const std::string t = type->get<std::string>();
    const std::string f = func->get<std::string>();
    if (!plainWord(t) || !plainWord(f)) return "other";
    // "usbpower get", "boardinfo temperature get"
    std::string kind = f == t ? t : t + " " + f;
    const auto method = param->find(protocol::key::kMethod);
    if (method != param->end() && method->is_string() && plainWord(method->get<std::string>()))
        kind += " " + method->get<std::string>();
    return kind;
}

std::string CallLines::line(const std::string& who, const Second& s) const {
    std::string text = who + ": " + std::to_string(s.heldCalls) + " calls beyond " + std::to_string(callsWritten_) +
                       " in a second, their " + std::to_string(s.lines) + " info lines not written:";
    const char* comma = " ";
    for (const auto& [kind, count] : s.kinds) {
        text += comma + kind + " " + std::to_string(count);
        comma = ", ";
    }
    return text;
}

bool CallLines::count(const std::string& who, Clock::time_point now, std::vector<std::string>* summaries) {
    Second& s = clients_[who];
    // A window starts with its first call, not on a clock tick; the old window's summary must be
    // taken before the reset wipes its counts.
    if (s.calls == 0 || now - s.start >= kSecond) {
        if (s.heldCalls > 0) summaries->push_back(line(who, s));
        s = Second{now, 0, 0, 0, {}};
    }
    ++s.calls;
    // With callsWritten_ at 5, calls 1 to 5 return false and the sixth true.
    return s.calls > callsWritten_;
}

std::string CallLines::starts(const std::string& client, const std::string& user, Clock::time_point now,
                              std::vector<std::string>* summaries) {
    // Both are counted before either is tested, so the user's total includes calls whose client is
    // already over.
    const bool clientOver = count(client, now, summaries);
    const bool userOver = count(user, now, summaries);
    if (clientOver) return client;
    if (userOver) return user;
    return {};
}

void CallLines::held(const std::string& who, const std::string& kind, unsigned lines) {
    auto it = clients_.find(who);
    // due() may have dropped the entry since the call started; its lines then go uncounted.
    if (it == clients_.end()) return;
    Second& s = it->second;
    ++s.heldCalls;
    s.lines += lines;
    auto k = s.kinds.find(kind);
    // Once 12 kinds are listed, new ones share "other", which may itself be a thirteenth entry.
    if (k == s.kinds.end() && s.kinds.size() >= kKinds) k = s.kinds.find("other");
    if (k == s.kinds.end()) k = s.kinds.emplace(s.kinds.size() >= kKinds ? "other" : kind, 0).first;
    ++k->second;
}

std::vector<std::string> CallLines::due(Clock::time_point now) {
    std::vector<std::string> lines;
    if (now - lastDue_ < kSecond / 4) return lines;
    lastDue_ = now;
    for (auto it = clients_.begin(); it != clients_.end();) {
        if (now - it->second.start < kSecond) {
            ++it;
            continue;
        }
        if (it->second.heldCalls > 0) lines.push_back(line(it->first, it->second));
        // Erasing ended windows keeps clients that went quiet from piling up in the map.
        it = clients_.erase(it);
    }
    return lines;
}

std::vector<std::string> CallLines::flush() {
    std::vector<std::string> lines;
    for (const auto& [who, s] : clients_)
        if (s.heldCalls > 0) lines.push_back(line(who, s));
    clients_.clear();
    return lines;
}

}  // namespace boardlink::daemon
