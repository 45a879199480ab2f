/*
 * Builds the bridge's JSON envelopes, writes them as text, parses text back and reads members from
 * the result. A sender fills a Json value with request, registrationReply, disposeMessage or
 * addError and passes it to dump or dumpReplacing; a receiver runs parse and then tests the value
 * with the is... and reply... functions. Those answer false for a message of the wrong shape,
 * whereas number and stringOrEmpty throw. Ids and names are matched by position in constant
 * tables, so the order of the entries is part of the protocol.
 */
#include "boardlink/protocol.h"

#include <cmath>
#include <limits>
#include <type_traits>

namespace boardlink::protocol {

// Both ends build the name from the client's process id, so they must share this text: 1234 gives
// "/MQ_C2S_1234".
std::string requestQueueName(long pid) { return "/MQ_C2S_" + std::to_string(pid); }
std::string replyQueueName(long pid) { return "/MQ_S2C_" + std::to_string(pid); }

std::string dump(const Json& message) { return message.dump(-1, ' ', false, Json::error_handler_t::strict); }

std::string dumpReplacing(const Json& message) {
    return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parse(std::string_view text) {
    // Strict: no comments, nothing after the value; exceptions on.
    return Json::parse(text, nullptr, true, false);
}

// Messages are built member by member: a braced list copies every value
// it holds and costs about twice as much, on each call of every client.
Json registrationReply(int result) {
    Json reply = Json::object();
    reply[key::kMsgType] = kResponse;
    // Indexing the absent "param" creates it as null, and the second index turns it into an
    // object.
    reply[key::kParam][key::kResult] = result;
    reply[key::kType] = category::kBridge;
    return reply;
}

Json request(const std::string& category, Json param, uint32_t transId) {
    Json message = Json::object();
    message[key::kMsgType] = kRequest;
    message[key::kParam] = std::move(param);
    message[key::kTransId] = transId;
    message[key::kType] = category;
    return message;
}

Json disposeMessage(uint32_t transId) { return Json{{key::kDispose, ""}, {key::kTransId, transId}}; }

bool isDispose(const Json& message) { return message.is_object() && message.contains(key::kDispose); }

void addError(Json& reply, const std::string& what) {
    // Indexing an array or a number by key would throw, so such a reply is replaced first. An
    // object keeps its members, "trans_id" among them.
    if (!reply.is_object()) reply = Json::object();
    reply[key::kException] = what;
    reply[key::kMsgType] = kResponse;
    // This "result" stands beside "param", not in it, so replyResult does not read it.
    reply[key::kResult] = 0;
}

bool isRegistrationReply(const Json& message) {
    if (!message.is_object() || message.contains(key::kTransId)) return false;
    auto type = message.find(key::kType);
    // The type test must come first: get_ref throws when the value is no string.
    return type != message.end() && type->is_string() && type->get_ref<const std::string&>() == category::kBridge;
}

bool replyResult(const Json& reply, int* result) {
    if (!reply.is_object()) return false;
    auto param = reply.find(key::kParam);
    if (param == reply.end() || !param->is_object()) return false;
    auto value = param->find(key::kResult);
    if (value == param->end() || !value->is_number()) return false;
    // A number beyond 32 bits, such as 3000000000, makes number throw; the reply then counts as
    // having no result and *result stays as it was.
    try {
        *result = number<int32_t>(*value);
    } catch (const Json::exception&) {
        return false;
    }
    return true;
}

bool replyTransId(const Json& reply, uint32_t* transId) {
    if (!reply.is_object()) return false;
    auto value = reply.find(key::kTransId);
    // True for signed and unsigned integers alike, but not for 5.0, which is stored as a float.
    if (value == reply.end() || !value->is_number_integer()) return false;
    if (value->is_number_unsigned()) {
        uint64_t v = value->get<uint64_t>();
        if (v > std::numeric_limits<uint32_t>::max()) return false;
        *transId = static_cast<uint32_t>(v);
        return true;
    }
    int64_t v = value->get<int64_t>();
    if (v < 0 || v > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) return false;
    *transId = static_cast<uint32_t>(v);
    return true;
}

template <class T>
T number(const Json& value) {
    // An integer wider than the argument is refused, never wrapped: 4294967316
    // is no 20 and -1 no 4294967295.
    auto outOfRange = [&value] {
        return Json::out_of_range::create(406, "number " + value.dump() + " does not fit the argument", &value);
    };
    // Unsigned goes first because is_number_integer is true for it too: read as int64_t,
    // 18446744073709551615 would become -1.
    if (value.is_number_unsigned()) {
        const uint64_t v = value.get<uint64_t>();
        // A float can hold the magnitude of any 64-bit integer, so only precision is lost:
        // 16777217 becomes 16777216.
        if constexpr (!std::is_floating_point_v<T>) {
            if (v > static_cast<uint64_t>(std::numeric_limits<T>::max())) throw outOfRange();
        }
        return static_cast<T>(v);
    }
    if (value.is_number_integer()) {
        const int64_t v = value.get<int64_t>();
        if constexpr (!std::is_floating_point_v<T>) {
            // The upper bound is compared unsigned, and only for positive v, since a negative v
            // would turn into a huge value there.
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max())))
                throw outOfRange();
        }
        return static_cast<T>(v);
    }
    if (value.is_number_float()) {
        // A fraction outside the target's range has no defined conversion.
        double d = value.get<double>();
        const double high = static_cast<double>(std::numeric_limits<T>::max());
        if constexpr (std::is_floating_point_v<T>) {
            if (std::isfinite(d) && std::fabs(d) <= high) return static_cast<T>(d);
        } else {
            // Cutting comes before the range test, so for uint32_t 4294967295.9 passes as
            // 4294967295 and -0.5 as 0, while -1.0 is refused.
            double cut = std::trunc(d);
            if (std::isfinite(d) && cut >= static_cast<double>(std::numeric_limits<T>::min()) && cut <= high)
                return static_cast<T>(cut);
        }
        throw outOfRange();
    }
    throw Json::type_error::create(302, "type must be number, but is " + std::string(value.type_name()), &value);
}

// The template's body is visible only here, so a further T needs a line here and an extern line in
// the header.
template uint32_t number<uint32_t>(const Json&);
template int32_t number<int32_t>(const Json&);
template float number<float>(const Json&);

std::string stringOrEmpty(const Json& object, const char* member) {
    if (!object.is_object() || !object.contains(member)) return {};
    // A member that is present but null is not absent: get throws for it.
    return object.at(member).get<std::string>();
}

namespace {
constexpr const char* kBoardStrings[] = {"manufacturer", "name",       "boardrevision", "boardserial",
                                         "biosrevision", "hwrevision", "platformtype"};
}

// The 7 is the length of kBoardStrings and stands in boardStringId as well; all three must change
// together.
const char* boardStringName(int id) { return id >= 1 && id <= 7 ? kBoardStrings[id - 1] : nullptr; }

int boardStringId(const std::string& name) {
    for (int id = 1; id <= 7; ++id)
        if (name == kBoardStrings[id - 1]) return id;
    return 0;
}

namespace {
constexpr const char* kScheduleTypes[] = {"bootup", "shutdown", "sleep", "restart"};
// Codes start at 0 here but types at 1, so "weekly" and "sleep" are both 3, and an unknown
// frequency needs -1 because 0 is "disable".
constexpr const char* kScheduleFrequencies[] = {"disable", "single", "daily", "weekly", "monthly"};
}  // namespace

const char* scheduleTypeName(int type) { return type >= 1 && type <= 4 ? kScheduleTypes[type - 1] : nullptr; }

const char* scheduleFrequencyName(int code) { return code >= 0 && code <= 4 ? kScheduleFrequencies[code] : nullptr; }

int scheduleType(std::string_view name) {
    for (int type = 1; type <= 4; ++type)
        if (name == kScheduleTypes[type - 1]) return type;
    return 0;
}

int scheduleFrequency(std::string_view name) {
    for (int code = 0; code <= 4; ++code)
        if (name == kScheduleFrequencies[code]) return code;
    return -1;
}

}  // namespace boardlink::protocol
