#pragma once
// What the process monitor tells its delegate, the interface's network
// controller, while the process it watches runs: the monitor declares it
// beside itself (PultaroApp/connection/KVProcessMonitor.h), so that there is
// one definition.

#include "PultaroApp/connection/KVProcessMonitor.h"
