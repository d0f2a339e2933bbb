/*
 * Finds USB devices through libusb and sends them control requests. A session opens the libusb
 * context, lists the devices and wraps each one that the selection takes in a provider with its
 * own device reference. A provider sends requests only between baseStart, which opens the handle,
 * and baseStop, which closes it. The providers must be destroyed before their session, since its
 * destructor ends the context they depend on.
 */
#include "tessup/LibusbProvider.h"

#include <libusb.h>

#include <cstdio>

#include "logcore/LCLogMacros.h"

namespace tessup {

LibusbProvider::LibusbProvider(libusb_device* device, std::uint16_t vendorId, std::uint16_t productId)
    : device_(libusb_ref_device(device)), vendorId_(vendorId), productId_(productId) {}

LibusbProvider::~LibusbProvider() {
    // The driver leaves the device open after a successful start, so this is where its handle gets
    // closed.
    baseStop();
    libusb_unref_device(device_);
}

bool LibusbProvider::baseProbe() {
    libusb_device_descriptor descriptor{};
    return libusb_get_device_descriptor(device_, &descriptor) == LIBUSB_SUCCESS;
}

bool LibusbProvider::baseStart() {
    // A second start keeps the open handle; opening again would overwrite the pointer and leak the
    // first one.
    if (handle_) return true;
    const int opened = libusb_open(device_, &handle_);
    if (opened != LIBUSB_SUCCESS) {
        handle_ = nullptr;
        LC_LOG_WARN("%s: cannot open the device: %s", name().c_str(), libusb_error_name(opened));
        return false;
    }
    return true;
}

void LibusbProvider::baseStop() {
    if (!handle_) return;
    libusb_close(handle_);
    handle_ = nullptr;
}

UsbRequestResult LibusbProvider::deviceRequest(const UsbSetupPacket& setup,
                                               const UsbRequestTimeouts& timeouts) {
    if (!handle_) return UsbRequestResult::failed;
    // Success is a byte count, so 0 is the normal answer here and only negative values are errors.
    // The null buffer and length 0 mean no data stage. To libusb a time-out of 0 means waiting
    // without limit.
    const int sent =
        libusb_control_transfer(handle_, setup.bmRequestType, setup.bRequest, setup.wValue, setup.wIndex,
                                nullptr, 0, static_cast<unsigned>(timeouts.completion.count()));
    const UsbRequestResult result = sent >= 0                      ? UsbRequestResult::completed
                                    : sent == LIBUSB_ERROR_TIMEOUT ? UsbRequestResult::timedOut
                                                                   : UsbRequestResult::failed;
    LC_LOG_INFO("%s: mode-change request %s%s%s", name().c_str(), usbRequestResultName(result),
                sent < 0 ? ": " : "", sent < 0 ? libusb_error_name(sent) : "");
    return result;
}

std::string LibusbProvider::name() const {
    libusb_device_descriptor descriptor{};
    DeviceSelection selection;
    selection.bus = libusb_get_bus_number(device_);
    selection.address = libusb_get_device_address(device_);
    // If the descriptor can't be read, the name is the place alone, such as "bus 1 address 5".
    if (libusb_get_device_descriptor(device_, &descriptor) == LIBUSB_SUCCESS) {
        selection.vendorId = descriptor.idVendor;
        selection.productId = descriptor.idProduct;
    }
    return describeSelection(selection);
}

LibusbSession::LibusbSession() {
    const int started = libusb_init(&context_);
    if (started != LIBUSB_SUCCESS) {
        context_ = nullptr;
        error_ = std::string("cannot start libusb: ") + libusb_error_name(started);
    }
}

LibusbSession::~LibusbSession() {
    if (context_) libusb_exit(context_);
}

std::vector<std::unique_ptr<LibusbProvider>> LibusbSession::devicesSelectedBy(
    const DeviceSelection& selection) {
    std::vector<std::unique_ptr<LibusbProvider>> selected;
    // The constructor's message stays in error_, so the caller can tell this from an empty match.
    if (!context_) return selected;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(context_, &list);
    if (count < 0) {
        error_ = std::string("cannot list the USB devices: ") + libusb_error_name(static_cast<int>(count));
        return selected;
    }
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor{};
        if (libusb_get_device_descriptor(list[i], &descriptor) != LIBUSB_SUCCESS) continue;
        if (selects(selection, libusb_get_bus_number(list[i]), libusb_get_device_address(list[i]),
                    descriptor.idVendor, descriptor.idProduct))
            selected.push_back(std::make_unique<LibusbProvider>(list[i], descriptor.idVendor, descriptor.idProduct));
    }
    // The 1 drops the list's reference on each device; the selected ones live on through the
    // reference their provider took.
    libusb_free_device_list(list, 1);
    return selected;
}

}  // namespace tessup
