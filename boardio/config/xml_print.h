// Writing a parsed config document back as text.
#pragma once

#include <rapidxml/rapidxml.hpp>
#include <string>

namespace boardio {

// The document as rapidxml prints it (one node a line, tab-indented), except
// that an element holding text beside other nodes (a comment, say) stays on
// one line as it was: indenting its children would put the indentation into
// its text.
std::string PrintConfigDocument(const rapidxml::xml_document<>& doc);

}  // namespace boardio
