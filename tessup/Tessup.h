#pragma once
// The mode-change driver: it takes one USB device and, when started, sends it
// the one vendor control request that switches it into its modem mode. After
// that the modem's serial ports appear and the device manager picks them up
// as for any modem. It keeps no state.

#include <chrono>
#include <cstdint>

#include "tessup/UsbProvider.h"

class Tessup {
  public:
    // Host to device, vendor, device recipient; request 1, value 0, index 3, no data.
    static constexpr tessup::UsbSetupPacket kModemModeRequest{0x40, 1, 0, 3, 0};
    static constexpr tessup::UsbRequestTimeouts kModemModeTimeouts{std::chrono::milliseconds(250),
                                                                   std::chrono::milliseconds(500)};
    static constexpr std::int32_t kProbeScore = 120000;

    // This driver when it takes the provider, with `score` set to kProbeScore;
    // null (and `score` untouched) when the provider is no USB device or the
    // generic probe refuses it.
    Tessup* probe(tessup::UsbProvider& provider, std::int32_t& score);

    // Sends the request to a USB provider and answers true whatever its
    // result: the device may have switched already. False when the generic
    // start fails, or when the provider is no USB device (the generic start
    // is undone then).
    bool start(tessup::UsbProvider& provider);

    const char* getName() const { return "Tessup"; }
};
