#pragma once
// The libusb backend: USB devices found on the system's buses. The generic
// start opens the device and its stop closes it again; a request goes out as
// one synchronous control transfer on the default pipe, which needs no claimed
// interface.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tessup/SwitchCommandLine.h"
#include "tessup/UsbProvider.h"

struct libusb_context;
struct libusb_device;
struct libusb_device_handle;

namespace tessup {

class LibusbProvider final : public UsbProvider, public UsbDevice {
  public:
    // Holds a reference on `device` for its own life.
    LibusbProvider(libusb_device* device, std::uint16_t vendorId, std::uint16_t productId);
    ~LibusbProvider() override;
    LibusbProvider(const LibusbProvider&) = delete;
    LibusbProvider& operator=(const LibusbProvider&) = delete;

    // Whether the device's descriptor can be read.
    bool baseProbe() override;
    bool baseStart() override;
    void baseStop() override;
    UsbDevice* usbDevice() override { return this; }

    // libusb takes one time-out for the whole transfer: the completion time-out.
    UsbRequestResult deviceRequest(const UsbSetupPacket& setup, const UsbRequestTimeouts& timeouts) override;

    // "1209:7a0f at bus 1 address 5", for messages.
    std::string name() const;
    // From the device descriptor read when the device was selected.
    std::uint16_t vendorId() const { return vendorId_; }
    std::uint16_t productId() const { return productId_; }

  private:
    libusb_device* device_;
    libusb_device_handle* handle_ = nullptr;
    std::uint16_t vendorId_;
    std::uint16_t productId_;
};

// One libusb session and the devices of it that a selection takes.
class LibusbSession {
  public:
    LibusbSession();
    ~LibusbSession();
    LibusbSession(const LibusbSession&) = delete;
    LibusbSession& operator=(const LibusbSession&) = delete;

    // Empty when the session is open; otherwise why it is not.
    const std::string& error() const { return error_; }

    // Every device that `selection` takes, in the order libusb lists them.
    // An empty list when there are none or the buses cannot be listed
    // (error() tells which).
    std::vector<std::unique_ptr<LibusbProvider>> devicesSelectedBy(const DeviceSelection& selection);

  private:
    libusb_context* context_ = nullptr;
    std::string error_;
};

}  // namespace tessup
