#include "common/schema_check.h"

#include <dlfcn.h>
#include <fcntl.h>

#include <QtGlobal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "common/schema_library.h"
#include "platform/files.h"
#include "platform/host.h"

namespace common {

namespace {
// The program's own library path first (its RUNPATH, $ORIGIN expanded), as
// for the libraries it links: dlopen looks at its caller's, and that is
// not the program when dlopen is wrapped (the sanitizers do).
void* openLibrary(const char* library) {
    if (!std::strchr(library, '/')) {
        void* self = dlopen(nullptr, RTLD_NOW);
        Dl_serinfo size{};
        if (self && dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
            std::vector<char> buffer(size.dls_size);
            auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
            *paths = size;
            if (dlinfo(self, RTLD_DI_SERINFO, paths) == 0) {
                for (unsigned i = 0; i < paths->dls_cnt; ++i) {
                    const std::string file = std::string(paths->dls_serpath[i].dls_name) + "/" + library;
                    if (void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
                }
            }
        }
    }
    return dlopen(library, RTLD_NOW | RTLD_LOCAL);
}
}  // namespace

SchemaCheckFunction loadSchemaLibrary(const char* library) {
    void* handle = openLibrary(library);
    if (!handle) {
        qCritical("Schema checks cannot run: %s", dlerror());
        return nullptr;
    }
    auto check = reinterpret_cast<SchemaCheckFunction>(dlsym(handle, kSchemaCheckSymbol));
    if (!check) qCritical("Schema checks cannot run: %s has no %s", library, kSchemaCheckSymbol);
    return check;
}

namespace {
// Loaded once, at the first check; a library that is missing stays so.
SchemaCheckFunction schemaLibrary() {
    static const SchemaCheckFunction check = loadSchemaLibrary(kSchemaLibrary);
    return check;
}
}  // namespace

void preloadSchemaLibrary() { std::thread([] { schemaLibrary(); }).detach(); }

bool schemaReadable(const QString& schemaPath) {
    platform::UniqueFd fd(platform::host().open(schemaPath.toStdString(), O_RDONLY | O_CLOEXEC));
    return fd.valid();
}

SchemaVerdict checkAgainstSchema(const QString& schemaPath, const QByteArray& document) {
    if (!schemaReadable(schemaPath)) return SchemaVerdict::Unavailable;
    const SchemaCheckFunction check = schemaLibrary();
    if (!check) return SchemaVerdict::Unavailable;
    // xerces-c opens the schema itself: hand it the file the host path stands for.
    const std::string schemaFile = platform::host().resolvePath(schemaPath.toStdString());
    switch (check(schemaFile.c_str(), document.constData(), static_cast<std::size_t>(document.size()))) {
    case kSchemaValid: return SchemaVerdict::Valid;
    case kSchemaInvalid: return SchemaVerdict::Invalid;
    case kSchemaNotStarted: qInfo("Error - XMLPlatformUtils failed to initialize"); break;
    default: break;
    }
    return SchemaVerdict::Unavailable;
}

}  // namespace common
