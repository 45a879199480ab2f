#include "config/secret_settings.h"

#include <cctype>

namespace boardio {

// A plain scan: a pattern matcher that recurses per character overflows the
// stack on a long value, and the file keeps that value for every later write.
std::string MaskSecretSettings(const std::string& xmlText) {
    const std::string open = std::string("<") + kSetupPasswordSetting;
    const std::string close = std::string("</") + kSetupPasswordSetting;
    auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    std::string out;
    out.reserve(xmlText.size());
    size_t pos = 0;
    for (size_t start; (start = xmlText.find(open, pos)) != std::string::npos;) {
        size_t after = start + open.size();
        // The name ends at '>' or at a blank before attributes.
        if (after >= xmlText.size() || (xmlText[after] != '>' && !blank(xmlText[after]))) {
            out.append(xmlText, pos, after - pos);
            pos = after;
            continue;
        }
        size_t tagEnd = xmlText.find('>', after);
        if (tagEnd == std::string::npos) break;
        // Everything up to the close tag: text may sit beside a comment.
        size_t textEnd = xmlText.find(close, tagEnd + 1);
        if (textEnd == std::string::npos) break;
        size_t q = textEnd + close.size();
        bool closes = xmlText.compare(textEnd, close.size(), close) == 0;
        while (closes && q < xmlText.size() && blank(xmlText[q])) ++q;
        closes = closes && q < xmlText.size() && xmlText[q] == '>';
        out.append(xmlText, pos, tagEnd + 1 - pos);
        if (closes) {
            out += kMaskedSetting;
            out.append(xmlText, textEnd, q + 1 - textEnd);
            pos = q + 1;
        } else {
            pos = tagEnd + 1;
        }
    }
    out.append(xmlText, pos, std::string::npos);
    return out;
}

}  // namespace boardio
