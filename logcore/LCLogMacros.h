#pragma once
// The log sites of every subsystem. Messages are printf-style formatted; errors
// are delivered synchronously, everything else asynchronously.

#include "logcore/LCLog.h"

#define LC_LOG_AT(sync, level, flag, ...) \
    ::LCLog::log((sync), (level), (flag), 0, __FILE__, __func__, __LINE__, __VA_ARGS__)

#define LC_LOG_VERBOSE(...) LC_LOG_AT(false, 15, 8, __VA_ARGS__)
#define LC_LOG_INFO(...) LC_LOG_AT(false, 15, 4, __VA_ARGS__)
#define LC_LOG_WARN(...) LC_LOG_AT(false, 15, 2, __VA_ARGS__)
#define LC_LOG_ERROR(...) LC_LOG_AT(true, 15, 1, __VA_ARGS__)
#define LC_LOG_CONNECTION(...) LC_LOG_AT(false, 32, 32, __VA_ARGS__)
