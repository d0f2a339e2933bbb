#include "tessup/Tessup.h"

#include "logcore/LCLogMacros.h"

Tessup* Tessup::probe(tessup::UsbProvider& provider, std::int32_t& score) {
    if (!provider.usbDevice()) {
        LC_LOG_ERROR("%s(%p)::Probe Attached to non-IOUSBDevice provider!  Failing probe()\n", getName(),
                     static_cast<const void*>(this));
        return nullptr;
    }
    if (!provider.baseProbe()) return nullptr;
    score = kProbeScore;
    return this;
}

bool Tessup::start(tessup::UsbProvider& provider) {
    if (!provider.baseStart()) {
        LC_LOG_ERROR("%s(%p)::start - super failed\n", getName(), static_cast<const void*>(this));
        return false;
    }
    tessup::UsbDevice* device = provider.usbDevice();
    if (!device) {
        // A started service that goes on to fail its start would stay attached otherwise.
        provider.baseStop();
        return false;
    }
    // The result does not matter: a device that switched already may refuse or drop the request.
    device->deviceRequest(kModemModeRequest, kModemModeTimeouts);
    return true;
}
