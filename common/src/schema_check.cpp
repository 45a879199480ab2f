#include "common/schema_check.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtGlobal>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/schema_helper_process.h"
#include "common/schema_library.h"
#include "platform/files.h"
#include "platform/host.h"

namespace common {

namespace {
// The program's own library path (its RUNPATH, $ORIGIN expanded), as for
// the libraries it links: dlopen looks at its caller's, and that is not the
// program when dlopen is wrapped (the sanitizers do).
std::vector<std::string> libraryFolders() {
    std::vector<std::string> folders;
    void* self = dlopen(nullptr, RTLD_NOW);
    Dl_serinfo size{};
    if (self && dlinfo(self, RTLD_DI_SERINFOSIZE, &size) == 0) {
        std::vector<char> buffer(size.dls_size);
        auto* paths = reinterpret_cast<Dl_serinfo*>(buffer.data());
        *paths = size;
        if (dlinfo(self, RTLD_DI_SERINFO, paths) == 0)
            for (unsigned i = 0; i < paths->dls_cnt; ++i) folders.emplace_back(paths->dls_serpath[i].dls_name);
    }
    return folders;
}

void* openLibrary(const char* library) {
    if (!std::strchr(library, '/')) {
        for (const std::string& folder : libraryFolders())
            if (void* handle = dlopen((folder + "/" + library).c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
    }
    return dlopen(library, RTLD_NOW | RTLD_LOCAL);
}

// The helper program beside the library, in the same folders.
std::string findHelper() {
    for (const std::string& folder : libraryFolders()) {
        const std::string file = folder + "/" + kSchemaHelperProgram;
        struct stat status {};
        if (::stat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode) && ::access(file.c_str(), X_OK) == 0)
            return file;
    }
    return {};
}
}  // namespace

namespace {
LoadedSchemaLibrary load(const char* library, std::string* why) {
    LoadedSchemaLibrary loaded;
    loaded.handle = openLibrary(library);
    if (!loaded.handle) {
        const char* error = dlerror();
        *why = error ? error : library;
        return loaded;
    }
    loaded.check = reinterpret_cast<SchemaCheckFunction>(dlsym(loaded.handle, kSchemaCheckSymbol));
    if (!loaded.check) {
        *why = std::string(library) + " has no " + kSchemaCheckSymbol;
        closeSchemaLibrary(loaded);
    }
    return loaded;
}
}  // namespace

LoadedSchemaLibrary loadSchemaLibrary(const char* library) {
    std::string why;
    LoadedSchemaLibrary loaded = load(library, &why);
    if (!loaded.check) qCritical("Schema checks cannot run: %s", why.c_str());
    return loaded;
}

void closeSchemaLibrary(LoadedSchemaLibrary& library) {
    if (library.handle) dlclose(library.handle);
    library = {};
}

namespace {
// The library as the checks use it: opened at the first check (or by the
// preload), closed by a thread of its own once idle when the program asks
// for that. A library found missing is looked for again at the next check
// (it may be back after an upgrade); its reason is logged once while it
// stays missing.
struct SchemaLibrary {
    std::mutex mutex;
    std::condition_variable wake;  // a check ran, or the idle time changed
    LoadedSchemaLibrary loaded;
    std::string missing;  // why the last look found none; empty once found
    std::chrono::milliseconds idle{0};
    std::chrono::steady_clock::time_point lastUse;
    bool closerRunning = false;
    SchemaLibraryCounts counts;
    // Checks in a helper process instead (checkSchemasInHelperProcess).
    bool inHelper = false;
    std::string helperProgram;  // empty: looked up beside the library
    SchemaHelperProcess helper;
};

SchemaLibrary& schemaLibrary() {
    // Never destroyed: the closer thread may still wait on it at exit.
    static auto* library = new SchemaLibrary;
    return *library;
}

// Under the library's mutex: what was missing this time (empty when found).
void foundLocked(SchemaLibrary& library, const std::string& why, const char* what) {
    if (why.empty()) {
        if (!library.missing.empty()) qInfo("Schema checks run again: %s found", what);
        library.missing.clear();
        return;
    }
    if (library.missing != why) qCritical("Schema checks cannot run: %s", why.c_str());
    library.missing = why;
}

// Under the library's mutex: the helper started (its start's answer not
// waited for; one killed earlier that the kernel still holds waited for
// until `due`), or the reason kept as what is missing.
bool startHelperLocked(SchemaLibrary& library, SchemaHelperProcess::Due due = SchemaHelperProcess::Due::max()) {
    if (library.helper.alive()) return true;
    const std::string program = library.helperProgram.empty() ? findHelper() : library.helperProgram;
    std::string why;
    if (program.empty()) {
        why = std::string(kSchemaHelperProgram) + " not found in the program's library path";
    } else if (library.helper.start(program, &why, due)) {
        ++library.counts.loads;
        return true;
    }
    foundLocked(library, why, kSchemaHelperProgram);
    return false;
}

// Under the library's mutex: true when a check can run (a helper's start
// waited for until `due` at the latest).
bool openLocked(SchemaLibrary& library, SchemaHelperProcess::Due due = SchemaHelperProcess::Due::max()) {
    if (library.inHelper) {
        std::string why;
        const bool up = startHelperLocked(library, due) && library.helper.ready(&why, due);
        if (up || !why.empty()) foundLocked(library, why, kSchemaHelperProgram);
        return up;
    }
    if (library.loaded.check) return true;
    std::string why;
    library.loaded = load(kSchemaLibrary, &why);
    if (library.loaded.check) ++library.counts.loads;
    foundLocked(library, library.loaded.check ? std::string() : why, kSchemaLibrary);
    return library.loaded.check != nullptr;
}

bool isOpenLocked(SchemaLibrary& library) { return library.loaded.handle || library.helper.alive(); }

// Under the library's mutex. A failed helper's reason in `why`.
int checkLocked(SchemaLibrary& library, const char* schemaFile, const QByteArray& document, std::string* why,
                SchemaHelperProcess::Due due) {
    const auto size = static_cast<std::size_t>(document.size());
    if (!library.inHelper) return library.loaded.check(schemaFile, document.constData(), size);
    const int answer = library.helper.check(schemaFile, document.constData(), size, why, due);
    if (answer >= 0) return answer;
    // Not kept as missing: the next check starts another helper.
    qCritical("Schema check failed: %s", why->c_str());
    return kSchemaUnavailable;
}

// Checks that gave no verdict, for a program that must say so.
struct WithoutVerdict {
    std::mutex mutex;
    SchemaChecksWithoutVerdict record;
};
WithoutVerdict& withoutVerdict() {
    static auto* record = new WithoutVerdict;
    return *record;
}
SchemaVerdict noVerdict(const std::string& why) {
    WithoutVerdict& w = withoutVerdict();
    std::lock_guard<std::mutex> lock(w.mutex);
    ++w.record.count;
    w.record.last = why;
    return SchemaVerdict::Unavailable;
}

// Waits until the library has been idle for the time asked, then closes it;
// the thread ends with the close (the next check that opens it starts
// another).
void closeWhenIdle(SchemaLibrary& library) {
    std::unique_lock<std::mutex> lock(library.mutex);
    while (isOpenLocked(library) && library.idle.count() > 0) {
        const auto due = library.lastUse + library.idle;
        if (std::chrono::steady_clock::now() >= due) {
            closeSchemaLibrary(library.loaded);
            library.helper.stop();
            ++library.counts.closes;
            // What xerces-c freed when it stopped (in the arena of the thread
            // that started it, mostly) goes back to the system.
            malloc_trim(0);
            break;
        }
        library.wake.wait_until(lock, due);
    }
    library.closerRunning = false;
}

// Under the library's mutex, after each use.
void usedLocked(SchemaLibrary& library) {
    library.lastUse = std::chrono::steady_clock::now();
    if (library.closerRunning) {
        library.wake.notify_all();
        return;
    }
    if (!isOpenLocked(library) || library.idle.count() <= 0) return;
    library.closerRunning = true;
    std::thread([&library] { closeWhenIdle(library); }).detach();
}
}  // namespace

void preloadSchemaLibrary() {
    SchemaLibrary& library = schemaLibrary();
    {
        // The helper does that work in its own process: start it, and
        // leave its start's answer to the first check.
        std::lock_guard<std::mutex> lock(library.mutex);
        if (library.inHelper) {
            if (startHelperLocked(library)) usedLocked(library);
            return;
        }
    }
    std::thread([] {
        SchemaLibrary& library = schemaLibrary();
        std::lock_guard<std::mutex> lock(library.mutex);
        if (openLocked(library)) {
            using Start = int (*)();
            if (auto start = reinterpret_cast<Start>(dlsym(library.loaded.handle, kSchemaStartSymbol))) start();
        }
        usedLocked(library);
    }).detach();
}

void checkSchemasInHelperProcess(const std::string& program) {
    SchemaLibrary& library = schemaLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    closeSchemaLibrary(library.loaded);
    library.helper.stop();
    library.inHelper = true;
    library.helperProgram = program;
}

void checkSchemasInThisProcess() {
    SchemaLibrary& library = schemaLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    library.helper.stop();
    library.inHelper = false;
    library.helperProgram.clear();
}

void closeSchemaLibraryWhenIdle(std::chrono::milliseconds idle) {
    SchemaLibrary& library = schemaLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    library.idle = idle;
    usedLocked(library);
}

std::string schemaLibraryMissing() {
    SchemaLibrary& library = schemaLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    if (openLocked(library)) {
        usedLocked(library);
        return {};
    }
    return library.missing;
}

SchemaLibraryCounts schemaLibraryCounts() {
    SchemaLibrary& library = schemaLibrary();
    std::lock_guard<std::mutex> lock(library.mutex);
    SchemaLibraryCounts counts = library.counts;
    counts.helperPid = library.helper.alive() ? library.helper.pid() : 0;
    return counts;
}

bool schemaReadable(const QString& schemaPath) {
    platform::UniqueFd fd(platform::host().open(schemaPath.toStdString(), O_RDONLY | O_CLOEXEC));
    return fd.valid();
}

SchemaVerdict checkAgainstSchema(const QString& schemaPath, const QByteArray& document,
                                 std::chrono::steady_clock::time_point due) {
    if (!schemaReadable(schemaPath)) return noVerdict("schema " + schemaPath.toStdString() + " cannot be read");
    // xerces-c opens the schema itself: hand it the file the host path stands for.
    const std::string schemaFile = platform::host().resolvePath(schemaPath.toStdString());
    int answer = kSchemaUnavailable;
    std::string why;
    {
        // Held over the check: the library is not closed under it.
        SchemaLibrary& library = schemaLibrary();
        std::lock_guard<std::mutex> lock(library.mutex);
        // Its caller's bound is spent (a start's, a save's; the helper's
        // answer is due a kill's bound before it): no helper is started or
        // waited for. A check in this process is not bounded.
        if (library.inHelper && std::chrono::steady_clock::now() + SchemaHelperProcess::kKilledReapTime >= due)
            return noVerdict("no time was left for the check in its bound");
        if (!openLocked(library, due)) return noVerdict(library.missing);
        answer = checkLocked(library, schemaFile.c_str(), document, &why, due);
        usedLocked(library);
    }
    switch (answer) {
    case kSchemaValid: return SchemaVerdict::Valid;
    case kSchemaInvalid: return SchemaVerdict::Invalid;
    case kSchemaNotStarted:
        qInfo("Error - XMLPlatformUtils failed to initialize");
        return noVerdict("xerces-c did not start");
    default: break;
    }
    return noVerdict(!why.empty() ? why : "schema " + schemaPath.toStdString() + " cannot be used");
}

SchemaChecksWithoutVerdict schemaChecksWithoutVerdict() {
    WithoutVerdict& w = withoutVerdict();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.record;
}

}  // namespace common
