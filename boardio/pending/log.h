// Temporary: the library log's three tag functions, silent, until the log lands.
#pragma once

inline void Log_Debug(const char*, const char*, ...) {}
inline void Log_Info(const char*, const char*, ...) {}
inline void Log_Error(const char*, const char*, ...) {}
