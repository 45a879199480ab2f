/*
 * Turns the tool's printed text into a status and, depending on the request, a value text or a
 * list of bytes. parseToolAnswer chooses how to read the lines from the method and, for
 * "GetOptionData", from the option name. The status starts as NoMarker, so output without the
 * expected marker counts as a failure. Value text is converted separately by parseHexValue.
 */
#include "fwsetup/tool_answer.h"

#include <strings.h>

#include <cctype>
#include <climits>
#include <sstream>

namespace boardio {
namespace {

bool sameWord(const std::string& a, const char* b) { return ::strcasecmp(a.c_str(), b) == 0; }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
}

// One data line: decimal numbers separated by white space. false for a word
// that is not a decimal number within the range of an int.
bool appendDataLine(const std::string& line, std::vector<uint8_t>* bytes) {
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        size_t i = (word[0] == '-' || word[0] == '+') ? 1 : 0;
        if (i == word.size()) return false;
        long long v = 0;
        for (size_t k = i; k < word.size(); ++k) {
            if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
            v = v * 10 + (word[k] - '0');
            // Stopping here keeps v from overflowing on a long run of digits. 2147483648 is still
            // let through because with a minus sign it is INT_MIN; the exact range is tested once
            // the sign is applied.
            if (v > static_cast<long long>(INT_MAX) + 1) return false;
        }
        if (word[0] == '-') v = -v;
        if (v > INT_MAX || v < INT_MIN) return false;
        // Only the low eight bits are kept, so -1 is stored as 255 and 300 as 44.
        bytes->push_back(static_cast<uint8_t>(static_cast<int>(v) & 0xFF));
    }
    return true;
}

}  // namespace

bool isDataOption(const std::string& option) {
    for (const char* o : {"NSMF", "NSMF_NM", "NSMF_SL", "NSMF_PF", "Nolv_Va"})
        if (sameWord(option, o)) return true;
    return false;
}

ToolAnswer parseToolAnswer(const std::string& method, const std::string& firstValue, const std::string& output) {
    ToolAnswer a;
    const auto lines = splitLines(output);

    if (sameWord(method, "CheckPassword") || sameWord(method, "SetOptionData")) {
        for (const auto& l : lines)
            if (l.find("Success") != std::string::npos) a.status = ToolAnswerStatus::Ok;
        return a;
    }
    if (!sameWord(method, "GetOptionData")) {
        a.status = ToolAnswerStatus::NoMatchMethod;
        return a;
    }

    if (isDataOption(firstValue)) {
        a.kind = ToolAnswerKind::Data;
        bool marked = false;
        for (const auto& l : lines) {
            if (l.find("Addition Data:") != std::string::npos) {
                marked = true;
                continue;
            }
            // Lines before the marker are ignored. After it an empty line adds nothing, while a
            // line with any other text ends the reading as BadData.
            if (marked && !appendDataLine(l, &a.bytes)) {
                a.status = ToolAnswerStatus::BadData;
                return a;
            }
        }
        a.status = marked ? ToolAnswerStatus::Ok : ToolAnswerStatus::NoMarker;
        return a;
    }

    a.kind = ToolAnswerKind::Value;
    for (const auto& l : lines) {
        if (l.find("Success, Value:") == std::string::npos) continue;
        size_t colon = l.find(':');
        // Skips the colon and the character after it: "Success, Value: 0x1F" gives "0x1F". The
        // length test keeps substr from throwing when the line ends at the colon.
        a.valueText = colon + 2 <= l.size() ? l.substr(colon + 2) : std::string();
        a.status = ToolAnswerStatus::Ok;
        break;
    }
    return a;
}

int parseHexValue(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) i += 2;
    unsigned long long v = 0;
    for (; i < text.size() && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        v = (v << 4) | static_cast<unsigned>(c <= '9' ? c - '0' : c - 'a' + 10);
        // Holds the value at 32 bits, so more than eight significant digits give 0xFFFFFFFF, which
        // the final cast returns as -1.
        if (v > 0xFFFFFFFFull) v = 0xFFFFFFFFull;
    }
    return static_cast<int>(static_cast<uint32_t>(v));
}

}  // namespace boardio
