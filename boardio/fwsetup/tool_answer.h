// Reading what the firmware-setup tool printed: which success marker it
// carries and the integer or data bytes that follow it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace boardio {

enum class ToolAnswerStatus {
    Ok,
    NoMatchMethod,  // a method whose answer this library cannot read
    NoMarker,       // the tool did not print its success marker
    BadData,        // a data line that is not a list of decimal numbers
};

enum class ToolAnswerKind { Marker, Value, Data };

struct ToolAnswer {
    ToolAnswerStatus status = ToolAnswerStatus::NoMarker;
    ToolAnswerKind kind = ToolAnswerKind::Marker;
    std::string valueText;       // kind Value: the text after "Success, Value:"
    std::vector<uint8_t> bytes;  // kind Data: the bytes of the data lines, in order
};

// The options whose answer is a block of additional data (compared without regard to case).
bool isDataOption(const std::string& option);

// Reads the tool's output for a request of this method whose first input
// value (the option name) is given. Method names are compared without
// regard to case.
ToolAnswer parseToolAnswer(const std::string& method, const std::string& firstValue, const std::string& output);

// The value text as a hexadecimal number: optional "0x", up to the first
// character that is not a hexadecimal digit; no digits give 0.
int parseHexValue(const std::string& text);

}  // namespace boardio
