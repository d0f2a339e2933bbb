#pragma once
// What the driver is attached to. In the kernel that is a generic service
// (whose own probe, start and stop the driver builds on) which may or may not
// be a USB device; here it is this interface, with the libusb backend
// (LibusbProvider.h), the dry run (DryRunProvider.h) and the tests' recording
// fake behind it.

#include <chrono>
#include <cstdint>

namespace tessup {

// One USB setup packet, fields in host order.
struct UsbSetupPacket {
    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
    std::uint16_t wLength = 0;

    friend bool operator==(const UsbSetupPacket&, const UsbSetupPacket&) = default;
};

// How long a request may go without any data moving, and how long it may take in all.
struct UsbRequestTimeouts {
    std::chrono::milliseconds noData{0};
    std::chrono::milliseconds completion{0};

    friend bool operator==(const UsbRequestTimeouts&, const UsbRequestTimeouts&) = default;
};

enum class UsbRequestResult { completed, failed, timedOut };

const char* usbRequestResultName(UsbRequestResult result);

class UsbDevice {
  public:
    virtual ~UsbDevice() = default;
    // Sends one control request without a data stage and waits for its end.
    virtual UsbRequestResult deviceRequest(const UsbSetupPacket& setup,
                                           const UsbRequestTimeouts& timeouts) = 0;
};

class UsbProvider {
  public:
    virtual ~UsbProvider() = default;
    // The generic service's own answers for this attachment: whether it takes
    // the match, whether it starts, and the undoing of a start.
    virtual bool baseProbe() = 0;
    virtual bool baseStart() = 0;
    virtual void baseStop() = 0;
    // The provider as a USB device; null when it is some other kind of provider.
    virtual UsbDevice* usbDevice() = 0;
};

}  // namespace tessup
