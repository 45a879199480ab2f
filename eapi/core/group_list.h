// The id list of a supported-sensor group: decimal numbers separated by
// commas.
#pragma once

#include <string_view>
#include <vector>

namespace eapi {

// The numbers of the list; pieces that are empty or not a number are left
// out.
std::vector<int> parseGroupList(std::string_view list);

}  // namespace eapi
