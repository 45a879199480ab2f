/*
 * Turns the parsed tree into text from the top down, choosing a layout per subtree. A subtree
 * without mixed content goes to rapidxml's own printer; an element that is mixed itself goes there
 * with indenting off. One that merely has such an element deeper down gets its tags written here
 * and its children printed by recursion.
 */
#include "config/xml_print.h"

#include <iterator>
#include <rapidxml/rapidxml_print.hpp>

namespace boardio {
namespace {

using Node = rapidxml::xml_node<>;
using Out = std::back_insert_iterator<std::string>;

bool isText(const Node* n) { return n->type() == rapidxml::node_data || n->type() == rapidxml::node_cdata; }

// Text and at least one other node: rapidxml would indent each child.
bool holdsMixedContent(const Node* n) {
    // A lone text child, as in a Switch holding just 1, is not mixed: rapidxml already keeps it on
    // one line.
    if (n->type() != rapidxml::node_element || !n->first_node() || !n->first_node()->next_sibling()) return false;
    for (const Node* c = n->first_node(); c; c = c->next_sibling())
        if (isText(c)) return true;
    return false;
}

bool containsMixedContent(const Node* n) {
    if (holdsMixedContent(n)) return true;
    for (const Node* c = n->first_node(); c; c = c->next_sibling())
        if (containsMixedContent(c)) return true;
    return false;
}

void printNode(std::string& text, const Node* n, int indent) {
    Out out(text);
    if (!containsMixedContent(n)) {
        rapidxml::internal::print_node(out, n, 0, indent);
        return;
    }
    text.append(static_cast<size_t>(indent), '\t');
    if (holdsMixedContent(n)) {
        // Without indenting rapidxml leaves out the leading tabs and the final newline, so both
        // are added around this call.
        rapidxml::internal::print_node(out, n, rapidxml::print_no_indenting, 0);
        text += '\n';
        return;
    }
    // An element further up: laid out as rapidxml lays out one with several children.
    text += '<';
    text.append(n->name(), n->name_size());
    rapidxml::internal::print_attributes(out, n, 0);
    text += ">\n";
    for (const Node* c = n->first_node(); c; c = c->next_sibling()) printNode(text, c, indent + 1);
    text.append(static_cast<size_t>(indent), '\t');
    text += "</";
    text.append(n->name(), n->name_size());
    text += ">\n";
}

}  // namespace

std::string PrintConfigDocument(const rapidxml::xml_document<>& doc) {
    std::string text;
    for (const Node* c = doc.first_node(); c; c = c->next_sibling()) printNode(text, c, 0);
    text += '\n';
    return text;
}

}  // namespace boardio
