/*
 * Turns adapter calls into lines of text and answers them from the script. Each operation first
 * goes through call, which records it and fetches its scripted status; only on status 0 are
 * outputs written. A failing call is thus recorded but leaves the caller's variables alone.
 */
#include "RecordingTeskApiMgr.h"

#include <QVariant>
#include <cstring>

namespace teskapi::testing {

uint32_t RecordingTeskApiMgr::call(const QString& function, const QVariantList& args) {
    QStringList texts;
    // QVariant would print a bool as true or false; this makes it 1 or 0.
    for (const QVariant& a : args) texts << (a.typeId() == QMetaType::Bool ? QString::number(a.toBool()) : a.toString());
    s_->add(function + "(" + texts.join(',') + ")");
    return s_->status(function);
}

uint32_t RecordingTeskApiMgr::list(const QString& function, const QByteArray& list, char* ids, char* names,
                                   unsigned int* idLength, unsigned int* nameLength) {
    const uint32_t status = call(function, {*idLength, *nameLength});
    if (status != 0) return status;
    const auto need = static_cast<unsigned int>(list.size() + 1);
    // An empty list still needs one byte for its terminator, though its reported length is 0.
    if (need > *idLength || *nameLength < 1) return 0xFFFFF9FFu;  // more data
    std::memcpy(ids, list.constData(), need);
    names[0] = '\0';
    *idLength = list.isEmpty() ? 0 : need;
    *nameLength = 1;
    return 0;
}

uint32_t RecordingTeskApiMgr::ApiBoardGetValue(unsigned int id, unsigned int* value) {
    const uint32_t status = call("EApiBoardGetValue", {hex(id)});
    if (status != 0) return status;
    // Locked only after call has returned, because call takes the same non-recursive mutex.
    std::lock_guard lock(s_->mutex);
    auto it = s_->values.constFind(id);
    if (it == s_->values.constEnd()) return 0xFFFFFCFFu;
    *value = *it;
    return 0;
}

uint32_t RecordingTeskApiMgr::ApiGetFunctionSupport(bool* supported, int function) {
    const uint32_t status = call("TeskGetFunctionSupport", {function});
    if (status == 0) *supported = s_->functions.value(function, false);
    return status;
}

uint32_t RecordingTeskApiMgr::ApiGetDeviceProductInfo(int* productClass) {
    const uint32_t status = call("TeskGetDeviceProductInfo", {});
    if (status == 0) *productClass = s_->productClass;
    return status;
}

}  // namespace teskapi::testing
