/*
 * Acts as the provider and the USB device at once: a test sets the answers in public fields, lets
 * a driver run and then reads what was called and in what order. By default everything succeeds.
 */
#pragma once
// A provider that answers as it is told and records what the driver asks of it.

#include <string>
#include <vector>

#include "tessup/UsbProvider.h"

namespace tessup_test {

class FakeUsbProvider final : public tessup::UsbProvider, public tessup::UsbDevice {
  public:
    bool isUsbDevice = true;
    bool baseProbeSucceeds = true;
    bool baseStartSucceeds = true;
    tessup::UsbRequestResult requestResult = tessup::UsbRequestResult::completed;

    std::vector<std::string> calls;
    std::vector<tessup::UsbSetupPacket> requests;
    std::vector<tessup::UsbRequestTimeouts> timeouts;

    bool baseProbe() override {
        calls.push_back("baseProbe");
        return baseProbeSucceeds;
    }
    bool baseStart() override {
        calls.push_back("baseStart");
        return baseStartSucceeds;
    }
    void baseStop() override { calls.push_back("baseStop"); }
    // The null case lets a test show the driver a provider that is not a USB device.
    tessup::UsbDevice* usbDevice() override { return isUsbDevice ? this : nullptr; }

    tessup::UsbRequestResult deviceRequest(const tessup::UsbSetupPacket& setup,
                                           const tessup::UsbRequestTimeouts& requestTimeouts) override {
        // requests and timeouts grow together, so the same index in both describes one request.
        calls.push_back("deviceRequest");
        requests.push_back(setup);
        timeouts.push_back(requestTimeouts);
        return requestResult;
    }
};

}  // namespace tessup_test
