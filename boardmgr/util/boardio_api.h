// The libboardio functions libboardmgr calls. libboardmgr reaches libboardio
// only through its exported C interface.
#pragma once

extern "C" {
void Tesk_Log(int level, const char* tag, const char* text);
int HwmGetWmiDmiOemString8(char* buffer);
int SetConfigByTagNameNFileName(char* element, int count, char** names, char** values, char* fileName);
int HwmGetFanControlFanSupportByNsmf(unsigned int fanIndex, bool* supported);
}
