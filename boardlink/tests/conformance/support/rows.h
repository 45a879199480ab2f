// The conformance rows: every *.json file of the conformance folder (one per
// family) holds {"category": C, "rows": [...]}, one row per case, run into
// the handlers and through libboardlink over real queues. The members of a
// row are described in the folder's README.md.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "emu/board.h"

namespace conformance {

using Json = nlohmann::json;

struct Row {
    std::string file;      // "board_info.json"
    std::string name;      // unique in its file
    std::string category;  // the request's "type": the file's, or the row's own
    std::string only;      // "", "handler" or "client"
    Json json;             // the whole row

    std::string label() const { return file + ": " + name; }
    const Json& operator[](const char* member) const { return json.at(member); }
    bool has(const char* member) const { return json.contains(member); }
    // The row reaches a handler: it sends a request and is not client-only.
    bool reachesHandler() const { return only != "client" && !json.at("request").is_null(); }
};

// Every row of every *.json file in the folder, files in name order. A row
// with an unknown member, or without one it needs, is reported in `problems`.
std::vector<Row> loadRows(std::vector<std::string>* problems, const std::string& folder = BOARDLINK_CONFORMANCE_DIR);

// Empty when `actual` matches `expected`, else where and how they differ.
// Objects need the same members, arrays the same length; numbers where
// either side is a fraction agree within 1e-4 (readings are floats widened
// to JSON numbers); anything else must be equal.
std::string difference(const Json& expected, const Json& actual, const std::string& where = "");

// The row's "reply" against a whole reply (its "trans_id" already taken
// off): an object is the reply's "param", null a reply without "param",
// "error" the error reply. Empty when it matches.
std::string replyDifference(const Json& expected, const std::string& category, const Json& actual);

// The row's manager calls, each {"call": name, "args": [...]}: "manager" as
// an object, an array of them, or null for none.
Json expectedCalls(const Json& manager);

// Lays the row's "board" over a board made from its profile: files written
// and removed, programs (executable files: a sender stand-in), I2C devices,
// firmware options, libboardio's schedule timer units, the time
// zone (UTC unless given), and a clock that never waits.
void prepareBoard(const emu::Board& board, const Json& boardRow);

// The row's "after" checks that read the board itself: "fwsetup" option
// values, "files" (each must hold the text given), "log" (messages of
// boardlinkd's log). One line per difference.
std::vector<std::string> boardStateDifferences(const emu::Board& board, const Json& after);

// The messages of one tag in the board's log, without the "[tag] : " head.
std::vector<std::string> logMessages(const emu::Board& board, const std::string& tag = "boardlinkd");

}  // namespace conformance
