// Typed accessors for the stored GPIO and watchdog settings, and the
// by-name accessors behind the exports.
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

#include "config/config_store.h"
#include "config/log.h"

namespace boardio {
namespace {

constexpr const char* TAG = CONFIGUPDATER_LOG_TAG;

// Base 10 after leading blanks, optional sign, whatever follows the digits
// ignored; -1 ("not set") when the text is empty or holds no number.
int storedNumber(const std::string& text) {
    if (text.empty()) return -1;
    const char* begin = text.c_str();
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(begin, &end, 10);
    // No digits were converted, as with "abc" or a text of blanks.
    if (end == begin) return -1;
    // Clamps instead of letting the cast wrap: "99999999999" gives INT_MAX, while "12abc" simply
    // gives 12. strtol itself stops at the limits of long, so even longer numbers end up here too.
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

void putIfSet(ConfigItems& items, const char* name, int value) {
    // A negative value adds no item at all, in line with the -1 that storedNumber gives for a
    // setting that is not set. Zero is a real value and is passed on.
    if (value >= 0) items[name] = std::to_string(value);
}

// Bytes from 0x80 up are accepted so that UTF-8 letters pass without being decoded. The parameter
// is unsigned because isalpha is undefined for negative values other than EOF.
bool nameStart(unsigned char c) { return std::isalpha(c) || c == '_' || c == ':' || c >= 0x80; }
bool nameChar(unsigned char c) { return nameStart(c) || std::isdigit(c) || c == '-' || c == '.'; }

// An element name the file can hold: anything else would leave a document
// that no later read or write of the file parses.
bool xmlName(const std::string& name) {
    // The first character has the stricter rule: "a1" is a name, "1a" is not.
    if (name.empty() || !nameStart(static_cast<unsigned char>(name[0]))) return false;
    for (unsigned char c : name)
        if (!nameChar(c)) return false;
    return true;
}

// A value the store keeps: no NUL (the text would end there) and no more
// than kMaxSettingValueSize bytes.
bool storableValue(const std::string& value) {
    return value.size() <= kMaxSettingValueSize && value.find('\0') == std::string::npos;
}

}  // namespace

int ConfigGetGpioData(int* switchOn, int* directions, int* levels, int* storeDisable) {
    // Single outputs may be null and are then skipped; just a call that asks for nothing is
    // refused.
    if (!switchOn && !directions && !levels && !storeDisable) return -1;
    // The keys say which settings to fetch. One that is still empty after the read comes out as
    // -1.
    ConfigItems items{{"Switch", ""}, {"Directions", ""}, {"Levels", ""}, {"StoreDisable", ""}};
    // On failure the caller's outputs keep the values they had.
    if (!GetDataByTagName("GPIO", &items, kConfigFileName)) return 0;
    if (switchOn) *switchOn = storedNumber(items["Switch"]);
    if (directions) *directions = storedNumber(items["Directions"]);
    if (levels) *levels = storedNumber(items["Levels"]);
    // Only the exact text "Y" gives 1. Anything else, including "y", "N" and a missing setting,
    // gives -1, so 0 is not a possible result.
    if (storeDisable) *storeDisable = items["StoreDisable"] == "Y" ? 1 : -1;
    return 1;
}

int ConfigSetGpioData(int switchOn, int directions, int levels) {
    Log_Debug(TAG, "%s, switchOn %d, directions %d, levels %d", "ConfigSetGpioData", switchOn, directions, levels);
    // StoreDisable is not among the items written here; this pair of methods only reads it.
    ConfigItems items;
    putIfSet(items, "Switch", switchOn);
    putIfSet(items, "Directions", directions);
    putIfSet(items, "Levels", levels);
    return SetDataByTagName("GPIO", &items, kConfigFileName) ? 1 : 0;
}

int ConfigGetWdtData(int* switchOn, int* delayTime, int* resetTime, int* clearTime) {
    if (!switchOn && !delayTime && !resetTime && !clearTime) {
        Log_Error(TAG, "ConfigGetWdtData, Get data failed due to NULL return param.");
        return -1;
    }
    ConfigItems items{{"Switch", ""}, {"DelayTime", ""}, {"ResetTime", ""}, {"ClearTime", ""}};
    if (!GetDataByTagName("WDT", &items, kConfigFileName)) return 0;
    // Ties each output to its setting's name and to the line logged when the caller passes null
    // for it, so one loop serves all four.
    struct Out {
        int* target;
        const char* name;
        const char* ignored;
    };
    const Out outs[] = {
        {switchOn, "Switch", "ConfigGetWdtData, ignore switchOn"},
        {delayTime, "DelayTime", "ConfigGetWdtData, ignore delaytime"},
        {resetTime, "ResetTime", "ConfigGetWdtData, ignore resettime"},
        {clearTime, "ClearTime", "ConfigGetWdtData, ignore cleartime"},
    };
    for (const auto& o : outs) {
        if (o.target)
            *o.target = storedNumber(items[o.name]);
        else
            Log_Debug(TAG, "%s", o.ignored);
    }
    return 1;
}

int ConfigSetWdtData(int switchOn, int delayTime, int resetTime, int clearTime) {
    Log_Debug(TAG, "%s, switchOn %d, delaytime %d, resettime %d, cleartime %d", "ConfigSetWdtData", switchOn, delayTime,
              resetTime, clearTime);
    // Settings given as negative are left out: (1, -1, 30, 0) passes on Switch "1", ResetTime "30"
    // and ClearTime "0", but no DelayTime.
    ConfigItems items;
    putIfSet(items, "Switch", switchOn);
    putIfSet(items, "DelayTime", delayTime);
    putIfSet(items, "ResetTime", resetTime);
    putIfSet(items, "ClearTime", clearTime);
    return SetDataByTagName("WDT", &items, kConfigFileName) ? 1 : 0;
}

int ConfigGetDataByTagName(const char* tagName, int count, const std::string* names, std::string* values,
                           const char* fileName) {
    const char* self = "ConfigGetDataByTagName";
    // The comma operator logs first and then yields -1 as the result.
    if (!tagName) return Log_Debug(TAG, "%s - tagName is NULL", self), -1;
    if (!names || !values) return Log_Debug(TAG, "%s - varName or varValue is NULL", self), -1;
    ConfigItems items;
    // A repeated name makes one item, and the loop after the read then gives the same value to
    // each of its positions. A count of 0 or less asks for no items.
    for (int i = 0; i < count; ++i) items.emplace(names[i], "");
    if (!GetDataByTagName(tagName, &items, fileName ? fileName : kConfigFileName)) {
        Log_Debug(TAG, "%s -  Get data failed", self);
        return 0;
    }
    Log_Debug(TAG, "%s -  GetDataByTagName successfully", self);
    for (int i = 0; i < count; ++i) {
        auto it = items.find(names[i]);
        // A missing or empty setting leaves values[i] as the caller set it, so a caller can fill
        // in defaults beforehand. The result is still 1, which means that the read worked, not
        // that each name was found.
        if (it != items.end() && !it->second.empty()) {
            values[i] = it->second;
            Log_Debug(TAG, "%s -  assign value", self);
        } else {
            Log_Debug(TAG, "%s - ignore %s", self, names[i].c_str());
        }
    }
    return 1;
}

int ConfigSetDataByTagName(const char* tagName, int count, const std::string* names, const std::string* values,
                           const char* fileName) {
    const char* self = "ConfigSetDataByTagName";
    if (!tagName) return Log_Debug(TAG, "%s - tagName is NULL", self), -1;
    // Null arrays are acceptable when count is 0, because no loop below then touches them.
    if (count > 0 && (!names || !values)) return Log_Debug(TAG, "%s - varName or varValue is NULL", self), -1;
    if (!xmlName(tagName)) return Log_Error(TAG, "%s - %s is not an element name", self, "tagName"), -1;
    // All names and values are checked before any is handed to the store, so one bad entry refuses
    // the whole call and nothing is written.
    for (int i = 0; i < count; ++i) {
        // An empty name is skipped below.
        if (!names[i].empty() && !xmlName(names[i])) return Log_Error(TAG, "%s - %s is not an element name", self, "varName"), -1;
        // This check also covers the value of an empty name, even though that name was let through
        // above.
        if (!storableValue(values[i])) return Log_Error(TAG, "%s - value of %s cannot be stored", self, names[i].c_str()), -1;
    }
    ConfigItems items;
    // A repeated name keeps its first value.
    for (int i = 0; i < count; ++i) items.emplace(names[i], values[i]);
    return SetDataByTagName(tagName, &items, fileName ? fileName : kConfigFileName) ? 1 : 0;
}

}  // namespace boardio
