// Writes asked for inside a pass: marked, then written once at its end.
#include "XMLReadWriteControllerbase.h"
#include "settings_write_pass.h"

namespace dataB {
namespace {
using Type = XMLFileType::XML_FILE_TYPE;
using Lock = std::lock_guard<std::recursive_mutex>;
}  // namespace

// Types not named here, such as EDID_SETTING, are written at once even inside a pass.
bool XMLReadWriteControllerbase::coalesced(Type type) {
    return type == XMLFileType::WDT_ADVANCED_SETTING || type == XMLFileType::KYB_STATE ||
           type == XMLFileType::PAIRED_INFO;
}

// True means marked, not written; the real result reaches done later. Three KYB_STATE requests in
// one pass share one mark with three callbacks, and lead to one write.
bool XMLReadWriteControllerbase::markWrite(Type type, WriteDone done) {
    Lock lock(mutex_);
    MarkedWrite& mark = marked_[type];
    if (done) mark.done.push_back(std::move(done));
    SettingsWritePass::enlist(this);
    return true;
}

// Removes the mark, so each caller is told once. An empty result can also mean a mark nobody waits
// on.
std::vector<XMLReadWriteControllerbase::WriteDone> XMLReadWriteControllerbase::takeMark(Type type) {
    Lock lock(mutex_);
    auto it = marked_.find(type);
    if (it == marked_.end()) return {};
    std::vector<WriteDone> callers = std::move(it->second.done);
    marked_.erase(it);
    return callers;
}

void XMLReadWriteControllerbase::tell(const std::vector<WriteDone>& callers, bool written) {
    for (const WriteDone& done : callers) done(written);
}

bool XMLReadWriteControllerbase::requestWrite(Type type, WriteDone done) {
    if (SettingsWritePass::open() && coalesced(type)) return markWrite(type, std::move(done));
    const bool written = writeXML(type);
    if (done) done(written);
    return written;
}

bool XMLReadWriteControllerbase::requestFailOverValue(int value, WriteDone done) {
    setPlayerFailOverValue(value);
    return requestWrite(XMLFileType::WDT_ADVANCED_SETTING, std::move(done));
}

void XMLReadWriteControllerbase::whenWritten(Type type, WriteDone done) {
    if (!done) return;
    {
        Lock lock(mutex_);
        auto it = marked_.find(type);
        if (it != marked_.end()) {
            it->second.done.push_back(std::move(done));
            return;
        }
    }
    // True here means only that no write is pending, not that one succeeded.
    done(true);
}

void XMLReadWriteControllerbase::writeRequested() {
    std::map<Type, MarkedWrite> marks;
    {
        Lock lock(mutex_);
        marks.swap(marked_);
    }
    // marked_ was emptied first, so takeMark inside writeXML does not find these callers and tell
    // them twice. The lock is released by then, and a callback may ask for another write.
    for (auto& [type, mark] : marks) tell(mark.done, writeXML(type));
}

bool XMLReadWriteControllerbase::readMarked(Type type, bool& result) {
    Lock lock(mutex_);
    auto it = marked_.find(type);
    // The advanced settings are read from the file, and the fields changed
    // and not yet written put over them (parseWDTAdvancedSetting).
    if (it == marked_.end() || type == XMLFileType::WDT_ADVANCED_SETTING) return false;
    switch (type) {
    // The same answer parsepairedInfoSetting would give: an empty list counts as a failed read.
    case XMLFileType::PAIRED_INFO: result = !pairedList_.isEmpty(); return true;
    default: result = true; return true;
    }
}

}  // namespace dataB
