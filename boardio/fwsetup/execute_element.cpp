/*
 * Stores one request: texts are copied in and cut to their limits, and the input slots are created
 * once by the constructor. Setters given null text or an index outside the slots return 0 and
 * change nothing.
 */
#include "fwsetup/execute_element.h"

#include <new>

namespace boardio {
namespace {

// The text must not be null, as std::string is built from it directly; the public setters of
// ExcuteElement check this first.
std::string cut(const char* text, size_t max) {
    std::string s(text);
    if (s.size() > max) s.resize(max);
    return s;
}

}  // namespace

void ParamsNameValue::setName(const char* text) { name = cut(text, kMaxName); }
void ParamsNameValue::setValue(const char* text) { value = cut(text, kMaxValue); }

// Only the two texts are cleared; intResult and dataResult keep their earlier contents.
void ParamsNameValueInit(ParamsNameValue* param) {
    if (!param) return;
    param->name.clear();
    param->value.clear();
}

ExcuteElement::ExcuteElement(int n) {
    // Checked before the cast, since -1 as a size_t would ask for an enormous vector.
    if (n < 0) throw std::bad_array_new_length();
    in_.resize(static_cast<size_t>(n));
}

int ExcuteElement::SetMethod(const char* method) {
    if (!method) return 0;
    method_ = cut(method, kMaxMethod);
    return 1;
}

int ExcuteElement::SetInParam(int index, const char* name, const char* value) {
    if (index < 0 || index >= size() || !name || !value) return 0;
    in_[static_cast<size_t>(index)].setName(name);
    in_[static_cast<size_t>(index)].setValue(value);
    return 1;
}

int ExcuteElement::SetOutParamName(const char* name) {
    if (!name) return 0;
    out_.setName(name);
    return 1;
}

ParamsNameValue* ExcuteElement::GetInParam(int index) {
    if (index < 0 || index >= size()) return nullptr;
    return &in_[static_cast<size_t>(index)];
}

const ParamsNameValue* ExcuteElement::GetInParam(int index) const {
    if (index < 0 || index >= size()) return nullptr;
    return &in_[static_cast<size_t>(index)];
}

}  // namespace boardio
