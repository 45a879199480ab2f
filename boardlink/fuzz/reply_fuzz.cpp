// libboardlink's reply handling under arbitrary reply texts: every request
// method of the client maps the same text, through the client core over a
// transport that answers each request with it (once as it is, once with
// the request's "trans_id" put in, so the text is taken as the answer). A
// method may fail; it must not crash, throw, or write outside its outputs.
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boardlink/protocol.h"
#include "fuzz_board.h"
#include "fuzz_target.h"
#include "pipe_client.h"
#include "transport.h"

namespace {

using boardlink::protocol::Json;
namespace protocol = boardlink::protocol;

// The reply under test, shared by the harness and the transport inside the client: the harness
// fills it in before each pass over the call table, and the transport reads it afresh at each
// send. Changing it here therefore changes what the next request gets, without rebuilding the
// client.
struct Answer {
    std::string text;
    bool matchTransId = false;
};

// Stands in for the message queues with a single slot: a send or a registration fills pending_,
// the next receive empties it. Nothing ever waits, so the deadlines passed in are ignored.
class AnsweringTransport final : public boardlink::client::Transport {
public:
    explicit AnsweringTransport(std::shared_ptr<Answer> answer) : answer_(std::move(answer)) {}
    int createQueues() override { return 0; }
    bool replyQueueOpen() const override { return true; }
    bool requestQueueOpen() const override { return true; }
    // Registration gets the text untouched in both passes, since matchTransId is looked at only in
    // sendRequest.
    bool postRegistration(const std::string&, const timespec&) override {
        pending_ = answer_->text;
        return true;
    }
    bool sendRequest(const std::string& request, const timespec&) override {
        // Set before any parsing, so each early way out below still leaves the raw text as the
        // reply. It also replaces a reply the client never collected.
        pending_ = answer_->text;
        if (!answer_->matchTransId) return true;
        try {
            Json reply = protocol::parse(*pending_);
            Json sent = protocol::parse(request);
            // Both checks matter: text such as [1] parses but cannot take a member, and a request
            // without an id has nothing to copy. With a request whose "trans_id" is 7, the text
            // {"result":1} becomes {"result":1,"trans_id":7}; an id already in the text is
            // overwritten.
            if (reply.is_object() && sent.contains("trans_id")) {
                reply["trans_id"] = sent["trans_id"];
                pending_ = protocol::dumpReplacing(reply);
            }
        } catch (const Json::exception&) {
            // Not JSON: goes as it is.
        }
        return true;
    }
    bool receiveReply(std::string* text, const timespec&) override {
        // One reply for each send: a second receive fails at once with the error of a wait that
        // ran out, so a client that reads on after a reply it does not accept comes to an end
        // instead of hanging the run.
        if (!pending_) {
            errno = ETIMEDOUT;
            return false;
        }
        *text = *pending_;
        pending_.reset();
        return true;
    }
    void discardReplies() override { pending_.reset(); }
    void takeBackRequests() override {}
    void removeQueues() override {}

private:
    std::shared_ptr<Answer> answer_;
    std::optional<std::string> pending_;
};

// Outputs inside guarded buffers: a write past one shows as a changed guard
// (and under AddressSanitizer as an error of its own); a call that fails
// by exception must leave them as they were.
struct Outputs {
    // Guard bytes on each side of the 256 usable ones, which makes 288 bytes in all.
    static constexpr size_t kGuard = 16;
    unsigned char bytes[kGuard + 256 + kGuard];
    // The copy unchanged() compares with. It holds nothing meaningful until snap() has run, so
    // snap() must come before any call whose failure is judged.
    unsigned char before[sizeof bytes];
    Outputs() { std::memset(bytes, 0x5a, sizeof bytes); }
    template <class T>
    T* at(size_t offset) {
        // Offsets count from the end of the front guard, so offset 0 is bytes[16]. Nothing checks
        // the range: a table entry must keep its outputs within the 256 bytes itself.
        return reinterpret_cast<T*>(bytes + kGuard + offset);
    }
    // The outputs as the call found them (after its inputs were set).
    void snap() { std::memcpy(before, bytes, sizeof bytes); }
    bool unchanged() const { return std::memcmp(before, bytes, sizeof bytes) == 0; }
    bool guardsIntact() const {
        // Walks inwards from both ends at once: i = 0 looks at bytes 0 and 287, i = 15 at bytes 15
        // and 272, the first one after the usable area.
        for (size_t i = 0; i < kGuard; ++i)
            if (bytes[i] != 0x5a || bytes[sizeof bytes - 1 - i] != 0x5a) return false;
        return true;
    }
};

using Call = std::function<void(TeskPipeClient&, Outputs&)>;

// Builds the table the harness runs in order. The helpers i, u, f and b hand out 4-byte slots by
// number, so slot 3 starts at offset 12; the entries capture them by copy because they outlive
// this function.
std::vector<Call> calls() {
    auto i = [](Outputs& o, size_t k) { return o.at<int>(k * 4); };
    auto u = [](Outputs& o, size_t k) { return o.at<unsigned>(k * 4); };
    auto f = [](Outputs& o, size_t k) { return o.at<float>(k * 4); };
    auto b = [](Outputs& o, size_t k) { return o.at<bool>(k * 4); };
    return {
        [=](TeskPipeClient& c, Outputs& o) { c.IsBridgeServiceReady(b(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.Beep(2000, 10); },
        [=](TeskPipeClient& c, Outputs& o) {
            *u(o, 0) = 64;
            // The length just stored is an input. Without this second snapshot, a call that throws
            // would seem to have changed its outputs.
            o.snap();
            c.HwmBoardStrGetData(1, o.at<char>(64), u(o, 0));
        },
        [=](TeskPipeClient& c, Outputs& o) {
            *u(o, 0) = 1;
            // A size of 1 leaves room for the terminating zero alone, which drives the path for a
            // buffer that is too small.
            o.snap();
            c.HwmBoardStrGetData(2, o.at<char>(64), u(o, 0));
        },
        [=](TeskPipeClient& c, Outputs& o) { c.DisplayBackLightGetEnable(1, u(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.DisplayBackLightSetEnable(1, 1); },
        [=](TeskPipeClient& c, Outputs& o) { c.DisplayGetBrightness(1, u(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.DisplaySetBrightness(1, 5); },
        [=](TeskPipeClient& c, Outputs&) { c.IsModelSupported(); },
        [=](TeskPipeClient& c, Outputs& o) { c.HwmGetTemperature(1, f(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) { c.HwmGetFanSpeed(1, i(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) { c.HwmGetVoltage(1, f(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) {
            *u(o, 0) = 8;
            *u(o, 1) = 64;
            // The sizes sit in slots 0 and 1 (offsets 0 to 7), the id list at 16 to 23 and the
            // name list at 32 to 95, so none of them overlap.
            o.snap();
            c.HwmGetSupportedVoltageGroup(o.at<char>(16), o.at<char>(32), u(o, 0), u(o, 1));
        },
        [=](TeskPipeClient& c, Outputs& o) {
            *u(o, 0) = 8;
            *u(o, 1) = 64;
            o.snap();
            c.HwmGetSupportedTemperatureGroup(o.at<char>(16), o.at<char>(32), u(o, 0), u(o, 1));
        },
        [=](TeskPipeClient& c, Outputs& o) {
            *u(o, 0) = 2;
            *u(o, 1) = 3;
            // Sizes of 2 and 3 bytes, so that all but the shortest lists do not fit.
            o.snap();
            c.HwmGetSupportedFanSpeedGroup(o.at<char>(16), o.at<char>(32), u(o, 0), u(o, 1));
        },
        [=](TeskPipeClient& c, Outputs& o) { c.GetDeviceProductInfo(i(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetGpioPinType(i(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) {
            c.GetDevicePowerSchedule(1, i(o, 0), i(o, 1), i(o, 2), i(o, 3), i(o, 4), i(o, 5));
        },
        [=](TeskPipeClient& c, Outputs&) { c.SetDevicePowerSchedule(1, 1, 1, 1, 1, 1, 1, true); },
        [=](TeskPipeClient& c, Outputs&) {
            c.SetDevicePowerScheduleFullWeek(1, true, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, false);
        },
        [=](TeskPipeClient& c, Outputs& o) {
            // Slot 0 takes the switch and slots 1 to 14 the hour and minute of each day, Monday
            // first.
            c.GetDevicePowerScheduleFullWeek(1, b(o, 0), i(o, 1), i(o, 2), i(o, 3), i(o, 4), i(o, 5), i(o, 6),
                                             i(o, 7), i(o, 8), i(o, 9), i(o, 10), i(o, 11), i(o, 12), i(o, 13),
                                             i(o, 14));
        },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFunctionSupport(1, b(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.SetFanControlNormalMode(); },
        [=](TeskPipeClient& c, Outputs&) { c.SetFanControlFanModeWithNsmf(1); },
        [=](TeskPipeClient& c, Outputs&) { c.SetFanControlManualModeByFan(0, 1, 2, 3, 4, 5, 6, 7, 8); },
        [=](TeskPipeClient& c, Outputs& o) {
            // The comma makes both assignments the loop's body: slots 0 to 7 become the
            // temperatures 0 to 7, slots 8 to 15 the set points, all 100.
            for (size_t k = 0; k < 8; ++k) *u(o, k) = static_cast<unsigned>(k), *u(o, 8 + k) = 100;
            o.snap();
            c.SetFanControlManualByFanStep(0, 8, u(o, 0), u(o, 8));
        },
        [=](TeskPipeClient& c, Outputs& o) {
            c.GetFanControlFanDataByFan(0, u(o, 0), u(o, 1), u(o, 2), u(o, 3), u(o, 4), u(o, 5), u(o, 6), u(o, 7));
        },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlFanDataByFanStep(0, 4, u(o, 0), u(o, 4)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlFanDataByFanStep(1, 8, u(o, 0), u(o, 8)); },
        [=](TeskPipeClient& c, Outputs& o) {
            // The widest use of the slots: sixteen outputs, 64 of the 256 bytes.
            c.GetFanControlNsmfData(u(o, 0), u(o, 1), u(o, 2), u(o, 3), u(o, 4), u(o, 5), u(o, 6), u(o, 7), u(o, 8),
                                    u(o, 9), u(o, 10), u(o, 11), u(o, 12), u(o, 13), u(o, 14), u(o, 15));
        },
        [=](TeskPipeClient& c, Outputs& o) {
            c.GetFanControlNsmfDataByFan(0, u(o, 0), u(o, 1), u(o, 2), u(o, 3), u(o, 4), u(o, 5), u(o, 6),
                                         u(o, 7));
        },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlNsmfDataByFanStep(0, 1, 4, u(o, 0), u(o, 4)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlNsmfDataByFanStep(0, 1, 8, u(o, 0), u(o, 8)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlCapability(i(o, 0), i(o, 1), i(o, 2), i(o, 3)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlFanMode(i(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.SetFanControlFanMode(2); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetFanControlFanSupport(0, b(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetWatchdogCapability(i(o, 0), i(o, 1), i(o, 2)); },
        [=](TeskPipeClient& c, Outputs&) { c.DisableWatchdogTimer(); },
        [=](TeskPipeClient& c, Outputs&) { c.SetWatchdogTimerValue(30); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetWatchdogTimerValue(u(o, 0)); },
        [=](TeskPipeClient& c, Outputs&) { c.WDogStart(true, 10, 5, 60); },
        [=](TeskPipeClient& c, Outputs&) { c.WDogStop(); },
        [=](TeskPipeClient& c, Outputs&) { c.WDogClearTimer(); },
        [=](TeskPipeClient& c, Outputs& o) { c.WDogGetWdtServiceStatus(b(o, 0)); },
        [=](TeskPipeClient& c, Outputs& o) { c.GetWdtConfigData(i(o, 0), i(o, 1), i(o, 2), i(o, 3)); },
    };
}

// Members are initialised in the order they are declared, and the client depends on it: the board
// must be active before the client is made, and answer must exist before the transport takes its
// share of it.
struct Client {
    // The client's log goes into a board tree, not this machine's /var/log.
    const emu::Board& board = boardlink::fuzz::activeBoard("empty");
    std::shared_ptr<Answer> answer = std::make_shared<Answer>();
    TeskPipeClient client{std::make_unique<AnsweringTransport>(answer)};
    std::vector<Call> table = calls();
    static Client& instance() {
        static Client* c = new Client;  // one client per process, kept to the end
        return *c;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Client& c = Client::instance();
    // Copied by length, so zero bytes inside the input are kept and an empty input gives an empty
    // reply.
    c.answer->text.assign(reinterpret_cast<const char*>(data), size);
    for (bool match : {false, true}) {
        c.answer->matchTransId = match;
        // The same client serves each call, pass and input, so state it keeps carries over. The
        // registration call stands first in the table and so opens each pass.
        for (const Call& call : c.table) {
            Outputs outputs;
            // Covers the entries that set no inputs; those that do take their own snapshot again.
            outputs.snap();
            try {
                call(c.client, outputs);
            } catch (const std::exception&) {
                // Failure by exception, which the exported layer turns into
                // its return value: the outputs must be as they were.
                if (!outputs.unchanged()) __builtin_trap();
            }
            // Checked after a normal return as well as after an exception. The calls' return
            // values are not looked at, since a refusal is a fair answer to arbitrary text.
            if (!outputs.guardsIntact()) __builtin_trap();
        }
    }
    return 0;
}
