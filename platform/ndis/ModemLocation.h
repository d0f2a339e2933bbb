// Which modem the NDIS library dials: its control port, its family and its
// network interface. The library has no arguments to learn them from, so it
// finds the modem itself: the simulated modem's device directory named by
// PULTARO_SIMULATED_MODEM (what the application's hardware registry reads).
#pragma once

#include <optional>
#include <string>

#include "platform/ndis/NdisDataCall.h"

namespace ndis {

struct ModemLocation {
    std::string controlPort;  // the terminal of USB interface 1
    Family family = Family::Vexo;
    std::string network;  // the network interface's name
};

// The modem, or none with the reason: no directory named, no description,
// no control port or network interface, or a family without a known data call.
std::optional<ModemLocation> locateModem(std::string& why);

}  // namespace ndis
