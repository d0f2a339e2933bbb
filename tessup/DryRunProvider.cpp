/*
 * Turns a control request into readable text and, for a dry run, appends that text to a string
 * where a real device would be sent the request. deviceRequest adds to output_ and doesn't clear
 * it, so several requests read in the order they were made.
 */
#include "tessup/DryRunProvider.h"

#include <cstdio>

namespace tessup {

std::string describeRequest(const UsbSetupPacket& setup, const UsbRequestTimeouts& timeouts) {
    // The setup packet on the wire: one byte each for type and request, then
    // value, index and length in little-endian order.
    char text[256];
    // Masking gives the low byte and shifting the high one, so wIndex 3 prints as 03 00. The
    // noData time-out is not printed.
    std::snprintf(text, sizeof text,
                  "setup packet %02x %02x %02x %02x %02x %02x %02x %02x\n"
                  "bmRequestType 0x%02x bRequest %u wValue %u wIndex %u wLength %u, %s, time-out %lld ms\n",
                  unsigned{setup.bmRequestType}, unsigned{setup.bRequest}, setup.wValue & 0xffu,
                  unsigned{setup.wValue} >> 8, setup.wIndex & 0xffu, unsigned{setup.wIndex} >> 8,
                  setup.wLength & 0xffu, unsigned{setup.wLength} >> 8, unsigned{setup.bmRequestType},
                  unsigned{setup.bRequest}, unsigned{setup.wValue}, unsigned{setup.wIndex},
                  unsigned{setup.wLength}, setup.wLength == 0 ? "no data" : "with data",
                  static_cast<long long>(timeouts.completion.count()));
    return text;
}

UsbRequestResult DryRunProvider::deviceRequest(const UsbSetupPacket& setup,
                                               const UsbRequestTimeouts& timeouts) {
    output_ += describeRequest(setup, timeouts);
    return UsbRequestResult::completed;
}

}  // namespace tessup
