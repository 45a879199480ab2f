// The entry point each harness defines (libFuzzer's name), so one source
// builds both as a libFuzzer target and under the plain seed driver.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
