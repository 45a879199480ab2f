#pragma once

namespace boardio {

using GpioGetFn = int (*)(unsigned int line, bool* value, int driver);

// Reads direction then level of lines 0..lastLine with the family's getters
// and stores them as Switch 1, Directions, Levels. 1 stored; 0 when a line
// could not be read (nothing is written) or the store failed.
int storeGpioState(unsigned int lastLine, int driver, GpioGetFn getDirection, GpioGetFn getLevel);

// After a successful export: reads StoreDisable and turns storing off when
// it is exactly "Y"; logs the outcome under tag.
void applyStoreDisable(const char* tag);

}  // namespace boardio
