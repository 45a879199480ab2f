// One request to the firmware-setup tool: a method, its input parameters
// and the output parameter that says how the tool's answer is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace boardio {

struct ParamsNameValue {
    static constexpr size_t kMaxName = 100;
    static constexpr size_t kMaxValue = 500;
    static constexpr size_t kDataSize = 160;

    std::string name;                             // at most kMaxName characters
    std::string value;                            // at most kMaxValue characters
    int intResult = 0;                            // the answer read as an integer (output "Value")
    std::array<uint8_t, kDataSize> dataResult{};  // the answer's data bytes (output "TeskValue")

    void setName(const char* text);
    void setValue(const char* text);
};

// Clears name and value.
void ParamsNameValueInit(ParamsNameValue* param);

class ExcuteElement {
public:
    // n input slots; a negative n throws std::bad_array_new_length.
    explicit ExcuteElement(int n = 2);

    int SetMethod(const char* method);
    int SetInParam(int index, const char* name, const char* value);
    int SetOutParamName(const char* name);

    const char* GetMethod() const { return method_.c_str(); }
    ParamsNameValue* GetInParam(int index);
    const ParamsNameValue* GetInParam(int index) const;
    ParamsNameValue* GetOutParam() { return &out_; }
    const ParamsNameValue* GetOutParam() const { return &out_; }
    int GetOutValue() const { return out_.intResult; }
    const uint8_t* GetOutTeskValue() const { return out_.dataResult.data(); }
    int size() const { return static_cast<int>(in_.size()); }

    // Inputs whose value must never reach the log (the setup password).
    void SetSecret(bool secret) { secret_ = secret; }
    bool IsSecret() const { return secret_; }

private:
    static constexpr size_t kMaxMethod = 100;
    std::string method_;
    std::vector<ParamsNameValue> in_;
    ParamsNameValue out_;
    bool secret_ = false;
};

}  // namespace boardio
