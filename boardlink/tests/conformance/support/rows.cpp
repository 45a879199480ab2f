/*
 * Loads conformance rows from JSON, reports malformed ones, and supplies the board setup and
 * comparisons they ask for. loadRows runs checkRow on each row but returns it even when it has
 * problems, so the caller has to look at the problem list before using the rows. prepareBoard
 * belongs before a run and boardStateDifferences after it, while replyDifference and expectedCalls
 * bring a row's expectations into the form of the real data. The comparison functions return an
 * empty string or list for a match.
 */
#include "support/rows.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "emu/fwsetup.h"
#include "emu/i2c_bus.h"
#include "emu/systemd.h"

namespace conformance {
namespace {

// These sets are the accepted spelling of every member. A name outside them is reported, so a
// typing error cannot silently switch off a check; a new member has to be added here as well as
// where it is read.
const std::set<std::string> kRowMembers = {"name",   "note",    "category", "only",  "board", "before",
                                           "client", "request", "manager",  "reply", "after"};
const std::set<std::string> kBoardMembers = {"profile", "files",    "remove", "fwsetup",     "schedule_units",
                                             "tz",      "programs", "i2c",    "fixed_clock"};
const std::set<std::string> kClientMembers = {"call", "args", "null", "preset", "returns", "outputs"};
const std::set<std::string> kAfterMembers = {"fwsetup", "files", "log", "requests"};

// A file that cannot be opened gives an empty string. In loadRows that is not valid JSON, so it
// still ends up as a reported problem.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void checkMembers(const Json& object, const std::set<std::string>& allowed, const std::string& what,
                  std::vector<std::string>* problems) {
    if (!object.is_object()) {
        problems->push_back(what + " is not an object");
        return;
    }
    for (const auto& [key, value] : object.items())
        if (!allowed.count(key)) problems->push_back(what + " has an unknown member \"" + key + "\"");
}

// What a row needs, by its kind.
void checkRow(const Row& row, std::vector<std::string>* problems) {
    const std::string at = row.label();
    // Reports a missing member and also returns whether it is there, so a condition can use it to
    // guard the access that follows.
    auto need = [&](const char* member) {
        if (!row.has(member)) problems->push_back(at + ": needs \"" + member + "\"");
        return row.has(member);
    };
    checkMembers(row.json, kRowMembers, at, problems);
    if (!row.only.empty() && row.only != "handler" && row.only != "client")
        problems->push_back(at + ": \"only\" is \"handler\" or \"client\"");
    // A row that is not an object ends here, because contains() is false for it; going on would
    // make row["request"] throw.
    if (!need("request")) return;
    const Json& request = row["request"];
    if (!request.is_null() && !request.is_object()) problems->push_back(at + ": \"request\" is an object or null");
    if (row.only.empty() && need("board")) {
        checkMembers(row["board"], kBoardMembers, at + " board", problems);
        if (!row["board"].contains("profile")) problems->push_back(at + ": the board needs a \"profile\"");
    }
    // need("client") stands inside the condition for its side effect too: a client-only row
    // without a client is reported even though the rest is then skipped.
    if (row.only == "client" && need("client") && (row.has("board") || row.has("before") || row.has("after")))
        problems->push_back(at + ": a client-only row has no board");
    if (row.has("client")) {
        checkMembers(row["client"], kClientMembers, at + " client", problems);
        // A client that is not an object has none of these, so it is reported four times: once by
        // checkMembers and once for each name.
        for (const char* member : {"call", "returns", "outputs"})
            if (!row["client"].contains(member)) problems->push_back(at + ": the client needs \"" + member + "\"");
    }
    if (row.only == "handler" && row.has("client")) problems->push_back(at + ": a handler-only row has no client");
    // A null request means that nothing is sent, which makes sense only when a client call is
    // there to be tested.
    if (row.only != "client" && !row.has("client") && request.is_null())
        problems->push_back(at + ": a row without a client call sends a request");
    // A request that is sent needs an expected reply. The manager calls are needed too unless the
    // row is client-only, since such a row reaches no handler.
    if (!request.is_null()) {
        need("reply");
        if (row.only != "client") need("manager");
    }
    if (row.has("after")) checkMembers(row["after"], kAfterMembers, at + " after", problems);
}

bool isFraction(const Json& v) { return v.is_number_float(); }

std::string show(const Json& v) { return v.dump(); }

}  // namespace

std::vector<Row> loadRows(std::vector<std::string>* problems, const std::string& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    // directory_iterator gives no fixed order; sorting keeps the rows and problems in the same
    // order on every machine.
    std::sort(files.begin(), files.end());
    std::vector<Row> rows;
    for (const auto& path : files) {
        const std::string file = path.filename().string();
        Json data;
        // A file that does not parse is reported and skipped, so the other files still load.
        try {
            data = Json::parse(readText(path));
        } catch (const Json::exception& e) {
            problems->push_back(file + ": " + e.what());
            continue;
        }
        if (!data.is_object() || !data.contains("category") || !data.contains("rows") || !data["rows"].is_array()) {
            problems->push_back(file + ": needs {\"category\": ..., \"rows\": [...]}");
            continue;
        }
        // The set starts anew for each file, so two files may use the same row name.
        std::set<std::string> names;
        for (const Json& json : data["rows"]) {
            Row row;
            row.file = file;
            row.json = json;
            row.name = json.is_object() ? json.value("name", "") : "";
            row.category = json.is_object() ? json.value("category", data["category"].get<std::string>()) : "";
            row.only = json.is_object() ? json.value("only", "") : "";
            // insert(...).second is false for a name already seen: of two rows called "a", the
            // second is reported.
            if (row.name.empty() || !names.insert(row.name).second)
                problems->push_back(file + ": a row without a name of its own (\"" + row.name + "\")");
            checkRow(row, problems);
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Walks both values together and returns the first difference only. The path grows with each
// level, so a mismatch in the second element of a reply's param reads "reply/param/1".
std::string difference(const Json& expected, const Json& actual, const std::string& where) {
    const std::string at = where.empty() ? "(top)" : where;
    if (expected.is_number() && actual.is_number() && (isFraction(expected) || isFraction(actual))) {
        const double e = expected.get<double>(), a = actual.get<double>();
        // The tolerance is 1e-4 up to a magnitude of 1 and grows with the expected value above it.
        // For 12.0 it is 0.0012, so 12.001 matches and 12.002 does not.
        if (std::fabs(e - a) <= 1e-4 * std::max(1.0, std::fabs(e))) return {};
        return at + ": expected " + show(expected) + ", got " + show(actual);
    }
    if (expected.is_object() && actual.is_object()) {
        for (const auto& [key, value] : expected.items()) {
            if (!actual.contains(key)) return at + ": no member \"" + key + "\" in " + show(actual);
            std::string m = difference(value, actual.at(key), where + "/" + key);
            if (!m.empty()) return m;
        }
        // The first loop cannot see members that only the actual object has, so they need a pass
        // of their own.
        for (const auto& [key, value] : actual.items())
            if (!expected.contains(key)) return at + ": member \"" + key + "\" not expected: " + show(actual);
        return {};
    }
    if (expected.is_array() && actual.is_array()) {
        if (expected.size() != actual.size()) return at + ": expected " + show(expected) + ", got " + show(actual);
        for (size_t i = 0; i < expected.size(); ++i) {
            std::string m = difference(expected[i], actual[i], where + "/" + std::to_string(i));
            if (!m.empty()) return m;
        }
        return {};
    }
    // nlohmann compares integers of either signedness by value.
    if (expected == actual && expected.is_number() == actual.is_number()) return {};
    // Values of different kinds also end here, such as an object against an array.
    return at + ": expected " + show(expected) + ", got " + show(actual);
}

std::string replyDifference(const Json& expected, const std::string& category, const Json& actual) {
    // The string "error" is reserved for the error reply, whose exception text is not compared.
    // Any other string is taken as an expected param.
    if (expected.is_string() && expected.get<std::string>() == "error") {
        // The default of -1 keeps a reply without a "result" from passing as one with result 0.
        if (actual.is_object() && actual.contains("exception") && actual.value("result", -1) == 0 &&
            actual.value("msgtype", "") == "response" && !actual.contains("param"))
            return {};
        return "expected the error reply, got " + show(actual);
    }
    // As difference also rejects extra members, a reply that carries a param fails here, even if
    // that param is null.
    if (expected.is_null()) return difference(Json{{"msgtype", "response"}, {"type", category}}, actual, "reply");
    Json whole{{"msgtype", "response"}, {"param", expected}, {"type", category}};
    return difference(whole, actual, "reply");
}

Json expectedCalls(const Json& manager) {
    Json calls = Json::array();
    // Brings the three forms to one array: null becomes [], and a single object becomes a list of
    // one.
    const Json list = manager.is_array() ? manager : manager.is_null() ? Json::array() : Json::array({manager});
    // Only the name and arguments are kept, and missing "args" count as []. A call without "call"
    // makes at() throw.
    for (const Json& call : list)
        calls.push_back({{"call", call.at("call")}, {"args", call.value("args", Json::array())}});
    return calls;
}

// The order of steps matters: files and programs are written first and removals come after, so a
// path in both is gone in the end. "fixed_clock" is in whole seconds and is multiplied up to
// nanoseconds.
void prepareBoard(const emu::Board& board, const Json& boardRow) {
    board.setVirtualSleep(true);
    board.setTimeZone(boardRow.value("tz", "UTC0"));
    // Rows that read elapsed whole seconds stand at one moment: a moving
    // clock can pass a second between two steps of a loaded run.
    if (boardRow.contains("fixed_clock"))
        board.setFixedClock(boardRow["fixed_clock"].get<long long>() * 1000000000LL);
    if (boardRow.contains("files"))
        for (const auto& [path, text] : boardRow["files"].items()) board.writeFile(path, text.get<std::string>());
    // Mode 0755 makes these files executable, which is what sets them apart from "files".
    if (boardRow.contains("programs"))
        for (const auto& [path, text] : boardRow["programs"].items()) board.writeFile(path, text.get<std::string>(), 0755);
    if (boardRow.contains("remove"))
        for (const Json& path : boardRow["remove"]) board.remove(path.get<std::string>());
    if (boardRow.contains("fwsetup"))
        for (const auto& [name, value] : boardRow["fwsetup"].items())
            emu::fwsetup::setOption(board, name, value.get<long long>());
    // Register-file devices, each on a plain I2C adapter of its bus.
    std::set<int> buses;
    for (const Json& device : boardRow.value("i2c", Json::array())) {
        const int bus = device.at("bus").get<int>();
        // insert(...).second is true only for the first device on a bus, so two devices on bus 1
        // share one adapter. The adapter is added before its devices.
        if (buses.insert(bus).second) emu::i2c::addAdapter(board, bus, emu::i2c::kPlainAdapter);
        const unsigned address = device.at("address").get<unsigned>();
        emu::i2c::addDevice(board, bus, address);
        if (device.contains("bytes"))
            emu::i2c::setRegisters(board, bus, address, device.value("from", 0u),
                                   device.at("bytes").get<std::vector<uint8_t>>());
    }
    if (boardRow.value("schedule_units", false)) {
        for (const auto& unit : std::filesystem::directory_iterator(BOARDLINK_SCHEDULE_UNITS_DIR)) {
            const std::string name = unit.path().filename().string();
            if (name.ends_with(".timer") || name.ends_with(".service"))
                emu::systemd::installUnit(board, name, readText(unit.path()));
        }
    }
}

// Keeps only what follows the tag's head, so "x [boardlinkd] : started" gives "started". Lines
// without the head are skipped, and a missing log gives an empty list.
std::vector<std::string> logMessages(const emu::Board& board, const std::string& tag) {
    std::vector<std::string> out;
    const std::string head = "[" + tag + "] : ";
    std::istringstream in(board.readFile("/var/log/brivanta/log.txt").value_or(""));
    for (std::string line; std::getline(in, line);) {
        size_t p = line.find(head);
        if (p != std::string::npos) out.push_back(line.substr(p + head.size()));
    }
    return out;
}

std::vector<std::string> boardStateDifferences(const emu::Board& board, const Json& after) {
    std::vector<std::string> out;
    if (after.contains("fwsetup")) {
        for (const auto& [name, value] : after["fwsetup"].items()) {
            // An option without a value is a difference of its own, shown as "none", and is tested
            // before the value is read.
            auto actual = emu::fwsetup::optionValue(board, name);
            if (!actual || *actual != value.get<long long>())
                out.push_back("firmware option " + name + ": expected " + value.dump() + ", got " +
                              (actual ? std::to_string(*actual) : std::string("none")));
        }
    }
    if (after.contains("files")) {
        for (const auto& [path, text] : after["files"].items()) {
            auto content = board.readFile(path);
            // The text may stand anywhere in the file. The log check below is stricter: one
            // message must equal the expected line in full.
            if (!content || content->find(text.get<std::string>()) == std::string::npos)
                out.push_back(path + " does not hold " + text.dump() + ": " + (content ? *content : "(missing)"));
        }
    }
    if (after.contains("log")) {
        const auto messages = logMessages(board);
        for (const Json& line : after["log"])
            if (std::find(messages.begin(), messages.end(), line.get<std::string>()) == messages.end())
                out.push_back("boardlinkd did not log " + line.dump());
    }
    return out;
}

}  // namespace conformance
