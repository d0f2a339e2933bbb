#pragma once
// netprefctl's "show": the store's sets, each with its services in order and
// what each dials, and under the current set the machine's cables and Wi-Fi
// that no service names yet (the technology priority lists them after every
// service until an order places them). Never a password.

#include <cstdio>

#include "platform/netprefs/Store.h"
#include "sysconfig/HardwarePorts.h"

namespace netprefctl {

void showStore(const netprefs::Store& store, sysconfig::HardwarePorts& hardware, std::FILE* out);

}  // namespace netprefctl
