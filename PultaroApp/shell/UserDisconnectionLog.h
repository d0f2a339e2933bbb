#pragma once
// The connection log's line for a modem link the user ends: the dock's
// disconnect and quitting while connected write the same words.

#include "logcore/LCLogMacros.h"

inline void logUserDisconnection() { LC_LOG_CONNECTION("WWAN user disconnection"); }
