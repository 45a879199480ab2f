// The rows' "client" calls: every export a row may name, how to call it
// with the row's "args", and what it wrote into its outputs.
//
// A family registers its exports in calls/<family>_calls.cpp with
// registerClientCalls; each call takes its functions through
// CONFORMANCE_EXPORT, so the same call runs on libboardlink.so (loaded
// for the real-queue rows) and on the handle functions compiled into the
// test (client-only rows, over a scripted transport).
#pragma once

#include <functional>
#include <initializer_list>
#include <list>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

namespace conformance {

using Json = nlohmann::json;

// Where the exports come from.
class ClientApi {
public:
    // The handle functions compiled into the test.
    static ClientApi builtIn() { return ClientApi(nullptr); }
    // libboardlink.so, loaded once and kept for the process.
    static ClientApi library(const char* path);

    template <class F>
    F pick(F compiledIn, const char* name) const {
        if (!library_) return compiledIn;
        return reinterpret_cast<F>(symbol(name));
    }

private:
    explicit ClientApi(void* library) : library_(library) {}
    void* symbol(const char* name) const;
    void* library_;
};

#define CONFORMANCE_EXPORT(api, name) (api).pick(&::name, #name)

// The outputs of one call. Each starts at the row's "preset" value for it,
// or at a mark no reply gives (ints -77, floats -77, flags true); buffers
// are filled with 'x' and reported whole, zero bytes included, so a missing
// terminator or a write past the text shows. An output the row names in
// "null" is passed as a null pointer and not reported.
class Outputs {
public:
    explicit Outputs(const Json& client);
    int* integer(const char* name);
    unsigned int* unsignedInt(const char* name, unsigned int initial);
    float* real(const char* name);
    bool* flag(const char* name);
    char* buffer(const char* name, unsigned int capacity);
    Json report() const;

private:
    // Exactly the capacity, so a write past it is caught by the sanitizer.
    struct Buffer {
        std::unique_ptr<char[]> bytes;
        unsigned int size = 0;
    };
    struct Slot {
        std::string name;
        std::variant<int, unsigned int, float, bool, Buffer> value;
    };
    Slot* add(const char* name);
    std::set<std::string> null_;
    Json preset_;
    std::list<Slot> slots_;  // stable addresses
};

// The row's "args"[index] as T.
template <class T>
T arg(const Json& client, size_t index) {
    return client.at("args").at(index).get<T>();
}

struct ClientOutcome {
    Json returns;
    Json outputs;
};

using ClientInvoker = std::function<ClientOutcome(const ClientApi& api, void* handle, const Json& client)>;

void registerClientCalls(std::initializer_list<std::pair<const char*, ClientInvoker>> calls);
// nullptr for an export no family registered.
const ClientInvoker* clientInvoker(const std::string& name);

}  // namespace conformance
