/*
 * Looks up calls by export name, finds the functions they run on, and collects what they wrote.
 * Invokers are stored by registerClientCalls and handed out by clientInvoker; an invoker gets its
 * function through a ClientApi and can take its output pointers from an Outputs. Those pointers
 * lead into slots the Outputs owns, so it has to outlive the call, and report() has to come after
 * the call, or it shows only the starting values.
 */
#include "calls/client_calls.h"

#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <type_traits>

namespace conformance {

ClientApi ClientApi::library(const char* path) {
    // RTLD_NOW makes an unresolved function fail here, not in the middle of a later call;
    // RTLD_LOCAL keeps the library's names from resolving symbols of libraries loaded afterwards.
    void* handle = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("cannot load ") + path + ": " + ::dlerror());
    return ClientApi(handle);
}

void* ClientApi::symbol(const char* name) const {
    void* s = ::dlsym(library_, name);
    if (!s) throw std::runtime_error(std::string("libboardlink does not export ") + name);
    return s;
}

Outputs::Outputs(const Json& client) : preset_(client.value("preset", Json::object())) {
    for (const Json& name : client.value("null", Json::array())) null_.insert(name.get<std::string>());
}

Outputs::Slot* Outputs::add(const char* name) {
    // No slot is made for a nulled output, which is also what keeps it out of report().
    if (null_.count(name)) return nullptr;
    slots_.push_back(Slot{name, 0});
    return &slots_.back();
}

int* Outputs::integer(const char* name) {
    Slot* s = add(name);
    if (!s) return nullptr;
    s->value = preset_.value(name, -77);
    return &std::get<int>(s->value);
}

unsigned int* Outputs::unsignedInt(const char* name, unsigned int initial) {
    Slot* s = add(name);
    if (!s) return nullptr;
    s->value = initial;
    return &std::get<unsigned int>(s->value);
}

float* Outputs::real(const char* name) {
    Slot* s = add(name);
    if (!s) return nullptr;
    s->value = preset_.value(name, -77.0f);
    return &std::get<float>(s->value);
}

bool* Outputs::flag(const char* name) {
    Slot* s = add(name);
    if (!s) return nullptr;
    s->value = preset_.value(name, true);
    return &std::get<bool>(s->value);
}

char* Outputs::buffer(const char* name, unsigned int capacity) {
    Slot* s = add(name);
    if (!s) return nullptr;
    // new char[0] is a buffer too: not null, and nothing may be written.
    Buffer b{std::unique_ptr<char[]>(new char[capacity]), capacity};
    std::fill_n(b.bytes.get(), capacity, 'x');
    s->value = std::move(b);
    return std::get<Buffer>(s->value).bytes.get();
}

Json Outputs::report() const {
    Json out = Json::object();
    for (const Slot& s : slots_) {
        if (const Buffer* b = std::get_if<Buffer>(&s.value))
            out[s.name] = std::string(b->bytes.get(), b->size);
        else
            std::visit(
                [&](const auto& v) {
                    // visit compiles this body for Buffer too, which has no JSON conversion; the
                    // compile-time test drops the assignment there.
                    if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, Buffer>) out[s.name] = v;
                },
                s.value);
    }
    return out;
}

namespace {
std::map<std::string, ClientInvoker>& registry() {
    // Built on first use, because registrations run while globals of other source files are being
    // initialised, in no fixed order between files.
    static std::map<std::string, ClientInvoker> calls;
    return calls;
}
}  // namespace

void registerClientCalls(std::initializer_list<std::pair<const char*, ClientInvoker>> calls) {
    for (const auto& [name, invoker] : calls) registry()[name] = invoker;
}

const ClientInvoker* clientInvoker(const std::string& name) {
    auto it = registry().find(name);
    return it == registry().end() ? nullptr : &it->second;
}

}  // namespace conformance
