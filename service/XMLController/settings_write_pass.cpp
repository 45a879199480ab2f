#include "settings_write_pass.h"

#include <algorithm>
#include <vector>

#include "XMLReadWriteControllerbase.h"

namespace dataB {
namespace {

thread_local int depth = 0;
thread_local std::vector<XMLReadWriteControllerbase*> enlisted;

}  // namespace

SettingsWritePass::SettingsWritePass() { ++depth; }

SettingsWritePass::~SettingsWritePass() {
    if (depth > 1) {
        --depth;
        return;
    }
    // Closed before the files are written: a caller told of its result that
    // asks for another write has it written at once.
    depth = 0;
    std::vector<XMLReadWriteControllerbase*> stores;
    stores.swap(enlisted);
    for (XMLReadWriteControllerbase* store : stores) store->writeRequested();
}

bool SettingsWritePass::open() { return depth > 0; }

void SettingsWritePass::enlist(XMLReadWriteControllerbase* store) {
    if (std::find(enlisted.begin(), enlisted.end(), store) == enlisted.end()) enlisted.push_back(store);
}

void SettingsWritePass::forget(XMLReadWriteControllerbase* store) { std::erase(enlisted, store); }

}  // namespace dataB
