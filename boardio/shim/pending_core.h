// Temporary: the library core's log and configuration store, until they land.
#pragma once

#include <string>

void Log_Debug(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Info(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
void Log_Error(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

int ConfigSetGpioData(int switchOn, int directions, int levels);
int ConfigGetDataByTagName(char* tagName, int count, std::string* names, std::string* values, char* fileName);
