/*
 * Log calls print nothing, ConfigSetGpioData returns 1, and ConfigGetDataByTagName returns 0 with
 * its outputs untouched.
 */
#include "pending_core.h"

void Log_Debug(const char*, const char*, ...) {}
void Log_Info(const char*, const char*, ...) {}
void Log_Error(const char*, const char*, ...) {}
int ConfigSetGpioData(int, int, int) { return 1; }
int ConfigGetDataByTagName(char*, int, std::string*, std::string*, char*) { return 0; }
