// Writes asked for inside a pass: marked, then written once at its end.
#include "XMLReadWriteControllerbase.h"
#include "settings_write_pass.h"

namespace dataB {
namespace {
using Type = XMLFileType::XML_FILE_TYPE;
using Lock = std::lock_guard<std::recursive_mutex>;
}  // namespace

bool XMLReadWriteControllerbase::coalesced(Type type) {
    return type == XMLFileType::WDT_ADVANCED_SETTING || type == XMLFileType::KYB_STATE ||
           type == XMLFileType::PAIRED_INFO;
}

bool XMLReadWriteControllerbase::markWrite(Type type, bool wholeRecord, WriteDone done) {
    Lock lock(mutex_);
    MarkedWrite& mark = marked_[type];
    mark.wholeRecord = mark.wholeRecord || wholeRecord;
    if (done) mark.done.push_back(std::move(done));
    SettingsWritePass::enlist(this);
    return true;
}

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
    if (SettingsWritePass::open() && coalesced(type)) return markWrite(type, true, std::move(done));
    const bool written = writeXML(type);
    if (done) done(written);
    return written;
}

bool XMLReadWriteControllerbase::requestFailOverValue(int value, WriteDone done) {
    if (!SettingsWritePass::open()) {
        const bool written = writePlayerFailOverValue(value);
        if (done) done(written);
        return written;
    }
    Lock lock(mutex_);
    advanced_[kFailoverOn] = value;
    return markWrite(XMLFileType::WDT_ADVANCED_SETTING, false, std::move(done));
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
    done(true);
}

void XMLReadWriteControllerbase::writeRequested() {
    std::map<Type, MarkedWrite> marks;
    {
        Lock lock(mutex_);
        marks.swap(marked_);
    }
    for (auto& [type, mark] : marks) {
        bool written = false;
        if (type == XMLFileType::WDT_ADVANCED_SETTING && !mark.wholeRecord) {
            // Only the failover value changed: the file keeps the rest.
            Lock lock(mutex_);
            written = writePlayerFailOverValue(advanced_[kFailoverOn]);
        } else {
            written = writeXML(type);
        }
        tell(mark.done, written);
    }
}

bool XMLReadWriteControllerbase::readMarked(Type type, bool& result) {
    Lock lock(mutex_);
    auto it = marked_.find(type);
    if (it == marked_.end()) {
        // A refused write: the record is ahead of the file as with a mark.
        if (type != XMLFileType::WDT_ADVANCED_SETTING || !refused_) return false;
        if (refused_->wholeRecord) {
            result = true;
            return true;
        }
        const int failover = advanced_[kFailoverOn];
        const Refused refused = *refused_;
        refused_.reset();  // read as not refused, then refused again
        result = readXML(type);
        advanced_[kFailoverOn] = failover;
        refused_ = refused;
        return true;
    }
    switch (type) {
    case XMLFileType::WDT_ADVANCED_SETTING:
        if (!it->second.wholeRecord) {
            // The file is right but for the failover value the record holds.
            const int failover = advanced_[kFailoverOn];
            MarkedWrite mark = std::move(it->second);
            marked_.erase(it);  // read as unmarked, then marked again
            result = readXML(type);
            advanced_[kFailoverOn] = failover;
            marked_[type] = std::move(mark);
            return true;
        }
        result = true;
        return true;
    case XMLFileType::PAIRED_INFO: result = !pairedList_.isEmpty(); return true;
    default: result = true; return true;
    }
}

}  // namespace dataB
