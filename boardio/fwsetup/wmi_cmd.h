// Running the firmware-setup tool: one request (ExcuteElement) becomes one
// run of "/usr/lib/Brivanta/LTeskIotSetupMod <method> <values...> NoCheck"
// from an argument vector, with standard error joined to the output, and
// the answer is read into the element's output parameter. Each run holds
// the board lock for that run only and has 30 s.
#pragma once

#include <cstdint>

#include "fwsetup/execute_element.h"

namespace boardio {

inline constexpr const char* kFwSetupToolDir = "/usr/lib/Brivanta/";
inline constexpr const char* kFwSetupToolName = "LTeskIotSetupMod";
// What log lines show in place of a secret input value.
inline constexpr const char* kMaskedValue = "****";

// Fills the element: the method, each (name, value) pair given in full into
// the next free input slot (pairs beyond the element's slots are dropped),
// the output name when given. Nothing for a null element.
void SetExecuteElement(ExcuteElement* element, const char* method, const char* name1, const char* value1,
                       const char* name2, const char* value2, const char* name3, const char* value3,
                       const char* outName);

// Runs one request and reads its answer into the output parameter:
// 0 on success, 1 on failure.
int ExecuteMethodByElement(ExcuteElement* element, uint8_t dataSize);

// Runs the elements in order, stopping at the first failure: 1 when one
// failed, 0 when all succeeded.
int WmiCmdExecute(int count, ExcuteElement* elements, uint8_t dataSize);

// 1 when all succeeded, else 0.
int ExecuteWmiCmd(int count, ExcuteElement* elements);
int GetNSMFWmi(int count, ExcuteElement* elements, uint8_t dataSize);
int GetADataWmi(int count, ExcuteElement* elements, uint8_t dataSize);

}  // namespace boardio
