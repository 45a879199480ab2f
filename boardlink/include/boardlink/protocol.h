// The bridge protocol that boardlinkd and libboardlink share: the queues,
// the message envelopes, the request categories, the result codes and the
// JSON rules both sides follow.
//
// Every message is one compact JSON text in UTF-8, without a terminating
// zero, sent with priority 0. Objects are written with their members in
// ascending byte order of the keys (nlohmann::json keeps them in a sorted
// map), so a request reads
//   {"msgtype":"request","param":{...},"trans_id":N,"type":"beep"}
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace boardlink::protocol {

using Json = nlohmann::json;

// --- queues (names before platform::ipcName)

// The daemon's registration queue, mode 0666: a client posts its process id
// in decimal, nothing else.
inline constexpr const char* kRegistrationQueue = "/MQ_PID";
// A client's request queue (client to daemon) and reply queue (daemon to
// client), mode 0600, made and removed by the client.
std::string requestQueueName(long pid);
std::string replyQueueName(long pid);

// --- members and fixed values
namespace key {
inline constexpr const char* kMsgType = "msgtype";
inline constexpr const char* kParam = "param";
inline constexpr const char* kTransId = "trans_id";
inline constexpr const char* kType = "type";
inline constexpr const char* kResult = "result";
inline constexpr const char* kException = "exception";
inline constexpr const char* kDispose = "dispose";
inline constexpr const char* kMethod = "method";
inline constexpr const char* kFunc = "func";
}  // namespace key

inline constexpr const char* kRequest = "request";
inline constexpr const char* kResponse = "response";

// --- request categories (the value of "type")
namespace category {
inline constexpr const char* kBoardInfo = "boardinfo";
inline constexpr const char* kGpio = "gpio";
inline constexpr const char* kWdt = "wdt";
inline constexpr const char* kSchedule = "schedule";
inline constexpr const char* kFanControl = "fancontrol";
inline constexpr const char* kI2c = "i2c";
inline constexpr const char* kBeep = "beep";
inline constexpr const char* kBoardStr = "boardstr";
inline constexpr const char* kUsbPower = "usbpower";
// Sent by the client; the daemon has no handler and answers {"trans_id":N}.
inline constexpr const char* kDisplay = "display";
// Only the "type" of the registration reply.
inline constexpr const char* kBridge = "bridge";
}  // namespace category

// --- results: the board result codes, and two of the client's registration
enum ResultCode : int {
    kSuccess = 1,
    kFailure = 0,
    kInvalidArgument = -1,
    kNotSupported = -2,
    kBufferTooSmall = -4,
    // A client queue could not be made because the process or its user ran
    // out of queue descriptors or queue memory (EMFILE).
    kClientQueueMissing = -65534,
    // The process id could not be posted on the registration queue.
    kServiceUnreachable = -65535,
};

// --- encoding

// Compact, strict UTF-8; throws nlohmann::json::type_error (316) on a
// string that is not valid UTF-8.
std::string dump(const Json& message);
// Compact; bytes that are not valid UTF-8 are written as U+FFFD. Never
// throws for bad bytes, so a reply can always be written.
std::string dumpReplacing(const Json& message);
// Strict: one JSON value, nothing after it but whitespace, no comments.
// Throws nlohmann::json::parse_error.
Json parse(std::string_view text);

// --- messages
// {"msgtype":"response","param":{"result":R},"type":"bridge"}, no "trans_id".
Json registrationReply(int result);
// {"msgtype":"request","param":P,"trans_id":N,"type":C}
Json request(const std::string& category, Json param, uint32_t transId);
// {"dispose":"","trans_id":N}: never answered.
Json disposeMessage(uint32_t transId);
// An object with a member "dispose".
bool isDispose(const Json& message);
// Adds "exception" (the failure's text), "msgtype" "response" and "result" 0
// to whatever the reply holds; a reply that is not an object is replaced.
void addError(Json& reply, const std::string& what);
// A registration reply: an object of type "bridge" without "trans_id".
bool isRegistrationReply(const Json& message);
// "result" of the reply's "param" object when both are there (a JSON
// number; anything else reads as absent).
bool replyResult(const Json& reply, int* result);
// The reply's "trans_id" when it is a number that fits 32 bits.
bool replyTransId(const Json& reply, uint32_t* transId);

// --- reading members of "param"

// A JSON number as T (an unsigned or signed 32-bit integer, or float).
// An integer must fit T; a fraction is cut towards zero and must fit T.
// Anything that is not a JSON number (a boolean, a string) throws
// nlohmann::json::type_error (302); a number out of T's range throws
// nlohmann::json::out_of_range (406).
template <class T>
T number(const Json& value);

// The member as a number of type T; 0 when the object has no such member.
template <class T>
T numberOr0(const Json& object, const char* member) {
    if (!object.is_object() || !object.contains(member)) return T{};
    return number<T>(object.at(member));
}

// The member as a string; empty when the object has no such member; throws
// nlohmann::json::type_error when it is not a string.
std::string stringOrEmpty(const Json& object, const char* member);

extern template uint32_t number<uint32_t>(const Json&);
extern template int32_t number<int32_t>(const Json&);
extern template float number<float>(const Json&);

// --- board strings: the names of ids 1..7
// "manufacturer", "name", "boardrevision", "boardserial", "biosrevision",
// "hwrevision", "platformtype"; nullptr for any other id.
const char* boardStringName(int id);
// The id of a name; 0 for an unknown name.
int boardStringId(const std::string& name);

// --- board information: the sensor names "type" carries, by sensor id
// (element 0 is id 1). Matched whole and case-sensitively.
inline constexpr const char* kTemperatureSensors[] = {
    "motherboard", "cpu",     "cpunotpeci", "vcore",   "memory", "m2mkey", "m2bkey",
    "m2ekey",      "m2",      "vcc",        "sensor1", "sensor2", "sensor3", "pch",
    "m2wifi",      "vccgt",   "dgpu",       "ec",      "cpuvrm", "dgpuvrm", "fanairvent"};
inline constexpr const char* kFanSensors[] = {"sys", "cpu", "sys2", "sys3", "sys4", "vicha_fan_in"};
inline constexpr const char* kVoltageSensors[] = {
    "vcore", "v5v",  "v12v", "v3vcc",       "plus5vsb_in",  "system_current", "dc_in", "vtt",
    "v2.5",  "vrtc", "v1v2", "plus3vsb_in", "processor_in", "cpu_io",         "memory"};

// The name of a sensor id in one of the tables; nullptr outside 1..size.
template <size_t N>
const char* sensorName(const char* const (&table)[N], int id) {
    return id >= 1 && id <= static_cast<int>(N) ? table[id - 1] : nullptr;
}
// The id of a name in one of the tables; 0 when the table has no such name.
template <size_t N>
int sensorId(const char* const (&table)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (name == table[i]) return static_cast<int>(i) + 1;
    return 0;
}

// --- power schedule: types 1 "bootup", 2 "shutdown", 3 "sleep",
// 4 "restart"; frequency codes 0 "disable", 1 "single", 2 "daily",
// 3 "weekly", 4 "monthly".
// nullptr for a type outside 1..4 / a code outside 0..4.
const char* scheduleTypeName(int type);
const char* scheduleFrequencyName(int code);
// 0 for a name that is no type; -1 for a name that is no frequency.
int scheduleType(std::string_view name);
int scheduleFrequency(std::string_view name);

// --- I2C: how many bytes one message carries. With the stock message size
// of 8192 bytes and every byte written as up to three digits and a comma, a
// request fits with at most kMaxI2cWriteCount "wbuffer" elements and a reply
// with at most kMaxI2cReadCount "rbuffer" elements.
inline constexpr unsigned int kMaxI2cWriteCount = 1996;
inline constexpr unsigned int kMaxI2cReadCount = 2017;

}  // namespace boardlink::protocol
