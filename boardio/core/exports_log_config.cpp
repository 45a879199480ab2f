// The log and the settings by element name: no controller, no board lock.
#include "config/config_store.h"
#include "boardio/log_hold.h"
#include "core/exports_common.h"

using namespace boardio;

BOARDIO_API void Tesk_Log(int level, const char* tag, const char* text) { PrintLog(level, tag, text); }

// Any nonzero hold counts as true, so 1, 2 and -1 all ask for the same thing.
BOARDIO_API unsigned int Tesk_LogHoldInfo(int hold) { return HoldInfoLines(hold != 0); }

// The texts cross the library boundary as std::string, so the caller must be built with a
// compatible C++ standard library; a plain C caller cannot use this.
BOARDIO_API int GetConfigByTagName(const char* tagName, int count, const std::string* names, std::string* values) {
    // The null last argument means no file is named; GetConfigByTagNameNFileName makes the same
    // call with the caller's fileName in that place.
    return ConfigGetDataByTagName(tagName, count, names, values, nullptr);
}

BOARDIO_API int SetConfigByTagName(const char* tagName, int count, const std::string* names,
                                   const std::string* values) {
    return ConfigSetDataByTagName(tagName, count, names, values, nullptr);
}

BOARDIO_API int GetConfigByTagNameNFileName(const char* tagName, int count, const std::string* names,
                                            std::string* values, const char* fileName) {
    return ConfigGetDataByTagName(tagName, count, names, values, fileName);
}

BOARDIO_API int SetConfigByTagNameNFileName(const char* tagName, int count, const std::string* names,
                                            const std::string* values, const char* fileName) {
    // Returns the store's result unchanged, with none of the null checks or controller lookups
    // seen in the hardware exports.
    return ConfigSetDataByTagName(tagName, count, names, values, fileName);
}
