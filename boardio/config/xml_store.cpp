// Reading and rewriting the children of one first-level element.
#include <cstring>
#include <optional>
#include <rapidxml/rapidxml.hpp>
#include <vector>

#include "config/config_store.h"
#include "config/config_write.h"
#include "config/log.h"
#include "config/secret_settings.h"
#include "config/xml_print.h"
#include "platform/files.h"

namespace boardio {
namespace {

constexpr const char* kRoot = "Config";
constexpr const char* TAG = XMLHELPER_LOG_TAG;

// The whole file with a terminating zero, as rapidxml parses in place.
std::optional<std::vector<char>> loadText(const std::string& path) {
    auto text = platform::readFile(path, 16u << 20);
    if (!text) return std::nullopt;
    // The parsed nodes point into this buffer instead of copying from it, so a caller must keep it
    // alive and unchanged for as long as it uses the document.
    std::vector<char> buffer(text->begin(), text->end());
    buffer.push_back('\0');
    return buffer;
}

std::string printed(const rapidxml::xml_document<>& doc) { return PrintConfigDocument(doc); }

}  // namespace

// Overwrites the values in items with those of the same-named children of tagName. True means at
// least one name was found: asked for Switch and DelayTime where just Switch is stored, it returns
// true and DelayTime keeps the value the caller put there.
bool GetSettingFromConfigDoc(const char* tagName, ConfigItems* items, const char* fileName) {
    if (!fileName || !tagName || !items) return false;
    std::string path = ConfigFilePathFor(fileName);
    Log_Debug(TAG, "GetSettingFromConfigDoc - try to get function %s", tagName);
    auto buffer = loadText(path);
    if (!buffer) return false;
    rapidxml::xml_document<> doc;
    try {
        // With flag 0 comments and the XML declaration make no nodes, entities are decoded, and an
        // element's text is available as its value.
        doc.parse<0>(buffer->data());
    } catch (const rapidxml::parse_error& e) {
        Log_Error(TAG, "GetSettingFromConfigDoc - parse Config error %s", e.what());
        return false;
    }
    auto* root = doc.first_node(kRoot);
    if (!root) {
        Log_Debug(TAG, "The element - \"Config\" doesn't exist.");
        return false;
    }
    auto* element = root->first_node(tagName);
    if (!element) {
        Log_Debug(TAG, "The element - \"%s\" doesn't exist.", tagName);
        return false;
    }
    bool found = false;
    try {
        for (auto& [name, value] : *items) {
            Log_Debug(TAG, "Try to find element - \"%s\"", name.c_str());
            if (name.empty()) continue;
            // Names are matched with case, and the first of several equal names wins. An element
            // that is present but empty counts as found and gives an empty string.
            auto* child = element->first_node(name.c_str());
            if (!child) {
                Log_Debug(TAG, "The element - \"%s\" doesn't exist.", name.c_str());
                continue;
            }
            Log_Debug(TAG, "GetSettingFromConfigDoc - Get node %s, value = %s", name.c_str(), child->value());
            value.assign(child->value(), child->value_size());
            found = true;
        }
    } catch (const std::exception& e) {
        Log_Error(TAG, "GetSettingFromConfigDoc - Exception occurs");
        Log_Error(TAG, "GetSettingFromConfigDoc - %s", e.what());
    }
    // An exception in the loop does not undo earlier work: values already assigned stay, and found
    // keeps its state.
    return found;
}

// Looks one level higher than GetSettingFromConfigDoc, directly below the root. Since true means
// no more than that the file parsed, a caller has to recognise a missing setting by its unchanged
// value; GetLogConfigFromConfigFile passes in empty strings for that.
bool GetLogConfig(ConfigItems* items) {
    if (!items) return false;
    auto buffer = loadText(ConfigFilePathFor(kConfigFileName));
    if (!buffer) return false;
    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(buffer->data());
    } catch (const rapidxml::parse_error&) {
        return false;
    }
    if (auto* root = doc.first_node(kRoot)) {
        for (auto& [name, value] : *items) {
            if (name.empty()) continue;
            if (auto* child = root->first_node(name.c_str())) value.assign(child->value(), child->value_size());
        }
    }
    return true;
}

// Loads the whole document, changes the nodes of one element in memory and replaces the file with
// the printed result. Calls for the same file must not overlap: two that load the same text would
// each write their own change, and the later write would drop the other's.
bool UpdateConfig1stLvNode(const char* tagName, ConfigItems* items, const char* fileName) {
    Log_Debug(TAG, "UpdateConfig1stLvNode, fileName =%s", fileName ? fileName : "(null)");
    if (!fileName) {
        Log_Debug(TAG, "UpdateConfig1stLvNode, fileName is NULL.");
        return false;
    }
    if (!tagName || !items) {
        Log_Debug(TAG, "UpdateConfig1stLvNode(funcKey, mapItems ) someone is NULL.");
        return false;
    }
    std::string path = ConfigFilePathFor(fileName);
    // The path is remembered after its first use, so a file deleted since then has to be created
    // again here.
    if (!IsFileExist(path.c_str())) {
        Log_Debug(TAG, "UpdateConfig1stLvNode ConfigPath = %s", path.c_str());
        Log_Debug(TAG, "UpdateConfig1stLvNode file is not exist.");
        GenerateNewFile(path.c_str());
    }
    // Text stays in data nodes, where it was, so that text beside a comment
    // is written back and not dropped.
    constexpr int kFlags = rapidxml::parse_full;
    // These flags keep comments and the declaration as nodes, so they survive the rewrite. They
    // also check closing tags, which the readers' flag 0 does not: a Switch element closed under
    // another name can still be read, but an update stops here with the file unchanged.
    auto buffer = loadText(path);
    if (!buffer) {
        Log_Error(TAG, "The config file is not good.");
        return false;
    }
    rapidxml::xml_document<> doc;
    try {
        doc.parse<kFlags>(buffer->data());
    } catch (const rapidxml::parse_error& e) {
        Log_Error(TAG, "UpdateConfig1stLvNode Config parse error %s", e.what());
        return false;
    }
    Log_Debug(TAG, "UpdateConfig1stLvNode - After loading file,  content = \n\n%s\n\n",
              MaskSecretSettings(printed(doc)).c_str());

    auto* root = doc.first_node(kRoot);
    if (!root) {
        // A well-formed file of another shape starts over as an empty one.
        Log_Debug(TAG, "The element - \"Config\" doesn't exist");
        GenerateNewFile(path.c_str());
        // The old nodes point into the old buffer, so they are dropped before the next line
        // replaces it.
        doc.clear();
        buffer = loadText(path);
        if (!buffer) return false;
        try {
            doc.parse<kFlags>(buffer->data());
        } catch (const rapidxml::parse_error& e) {
            Log_Error(TAG, "UpdateConfig1stLvNode Config parse error %s", e.what());
            return false;
        }
        Log_Debug(TAG, "UpdateConfig1stLvNode - After loading a new file,  content = \n\n%s\n\n",
                  MaskSecretSettings(printed(doc)).c_str());
        root = doc.first_node(kRoot);
        // The reload can still lack the root if the new file could not be put in place; the code
        // below needs a root that is not null.
        if (!root) {
            Log_Error(TAG, "The element - \"Config\" doesn't exist again");
            return false;
        }
    }

    // The new node goes behind the existing children and carries its text as its own value,
    // without a data node. The printer uses that value because the node has no children.
    auto appendChild = [&](rapidxml::xml_node<>* parent, const std::string& name, const std::string& value) {
        Log_Debug(TAG, "The element %s doesn't exist, try to insert it with value %s.", name.c_str(), value.c_str());
        // Copies of exactly the sizes given, which the node then covers.
        parent->append_node(doc.allocate_node(rapidxml::node_element, doc.allocate_string(name.c_str(), name.size()),
                                              doc.allocate_string(value.c_str(), value.size()), name.size(),
                                              value.size()));
    };

    auto* element = root->first_node(tagName);
    if (element) {
        for (const auto& [name, value] : *items) {
            if (name.empty()) continue;
            // Changes the first child of that name, the same one the readers pick. Its attributes
            // stay, as just the nodes inside are removed: a Switch holding 0 and a comment ends up
            // holding the new value alone.
            if (auto* child = element->first_node(name.c_str())) {
                // An element with nodes inside is written from those, not
                // from its value: the new value replaces them.
                child->remove_all_nodes();
                child->value(doc.allocate_string(value.c_str(), value.size()), value.size());
            } else
                appendChild(element, name, value);
        }
    } else {
        // Without a size allocate_string copies the terminating zero too, and allocate_node
        // measures the name by it. The sized copies in appendChild have no such zero and must pass
        // their lengths on.
        element = doc.allocate_node(rapidxml::node_element, doc.allocate_string(tagName));
        root->append_node(element);
        Log_Debug(TAG, "The element - \"%s\" doesn't exist, try to insert it", tagName);
        // The map is sorted, so new children appear in name order: DelayTime before Switch,
        // whatever order the caller added them in. An empty map still leaves an empty element in
        // the file.
        for (const auto& [name, value] : *items)
            if (!name.empty()) appendChild(element, name, value);
    }

    std::string out;
    try {
        // The full text is built before the file is touched, so a failure here changes nothing on
        // disk. Special characters are escaped on the way out: a value of a<b is stored with an
        // entity and read back as a<b.
        out = printed(doc);
    } catch (const std::exception& e) {
        Log_Error(TAG, "UpdateConfig1stLvNode - Exception occurs");
        Log_Error(TAG, "UpdateConfig1stLvNode - %s", e.what());
        return false;
    }
    // writeConfigFile makes this check as well; making it here first gives a file that cannot be
    // written its own log message.
    if (!configFileWritable(path)) {
        Log_Error(TAG, "The config file is not good.");
        return false;
    }
    Log_Debug(TAG, "The config file is good.");
    if (int err = writeConfigFile(path, out)) {
        Log_Error(TAG, "UpdateConfig1stLvNode - Exception occurs");
        Log_Error(TAG, "UpdateConfig1stLvNode - %s", std::strerror(err));
        return false;
    }
    return true;
}

// Adds to GetSettingFromConfigDoc a log line saying which argument was null, where that function
// just returns false.
bool GetDataByTagName(const char* tagName, ConfigItems* outData, const char* fileName) {
    const char* self = "GetDataByTagName";
    Log_Debug(TAG, "%s - tagName=%s, fileName=%s", self, tagName ? tagName : "(null)", fileName ? fileName : "(null)");
    // The comma operator runs the log call, which returns nothing, and then makes false the
    // returned value.
    if (!tagName) return Log_Debug(TAG, "%s - tagName is NULL", self), false;
    if (!outData) return Log_Debug(TAG, "%s - outData is NULL", self), false;
    if (!fileName) return Log_Debug(TAG, "%s - fileName is NULL", self), false;
    return GetSettingFromConfigDoc(tagName, outData, fileName);
}

// Names and tagName are written as they are given, so they must be valid XML element names: one
// with a blank in it, such as "My Key", would leave a file that the next call cannot parse. Values
// need no such care, as printing escapes them.
bool SetDataByTagName(const char* tagName, ConfigItems* inData, const char* fileName) {
    const char* self = "SetDataByTagName";
    Log_Debug(TAG, "%s - tagName=%s, fileName=%s", self, tagName ? tagName : "(null)", fileName ? fileName : "(null)");
    if (!tagName) return Log_Debug(TAG, "%s - tagName is NULL", self), false;
    if (!inData) return Log_Debug(TAG, "%s - inData is NULL", self), false;
    if (!fileName) return Log_Debug(TAG, "%s - fileName is NULL", self), false;
    return UpdateConfig1stLvNode(tagName, inData, fileName);
}

}  // namespace boardio
