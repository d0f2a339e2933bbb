#pragma once
// The provider of a dry run: a USB device that takes every step and, instead
// of sending the control request, writes it out as text.

#include <string>

#include "tessup/UsbProvider.h"

namespace tessup {

// The eight bytes of the setup packet as they go on the wire, then its fields
// and the time-out, e.g.
//   setup packet 40 01 00 00 03 00 00 00
//   bmRequestType 0x40 bRequest 1 wValue 0 wIndex 3 wLength 0, no data, time-out 500 ms
std::string describeRequest(const UsbSetupPacket& setup, const UsbRequestTimeouts& timeouts);

class DryRunProvider final : public UsbProvider, public UsbDevice {
  public:
    bool baseProbe() override { return true; }
    bool baseStart() override { return true; }
    void baseStop() override {}
    UsbDevice* usbDevice() override { return this; }

    UsbRequestResult deviceRequest(const UsbSetupPacket& setup, const UsbRequestTimeouts& timeouts) override;

    // What the requests would have been, in order.
    const std::string& output() const { return output_; }

  private:
    std::string output_;
};

}  // namespace tessup
