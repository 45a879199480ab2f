/*
 * Cuts a string at its commas and keeps, in order and with duplicates, the pieces that read whole
 * as an int: "1,,x,3,3" gives 1, 3, 3.
 */
#include "group_list.h"

#include <charconv>

namespace eapi {

std::vector<int> parseGroupList(std::string_view list) {
    std::vector<int> out;
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view piece = list.substr(0, comma);
        int value = 0;
        auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
        // Comparing end rejects "12a"; ec rejects an overflow.
        if (ec == std::errc() && end == piece.data() + piece.size() && !piece.empty()) out.push_back(value);
        if (comma == std::string_view::npos) break;
        list.remove_prefix(comma + 1);
    }
    return out;
}

}  // namespace eapi
