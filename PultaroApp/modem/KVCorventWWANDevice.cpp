/*
 * Adds a timed return to automatic selection and a second network interface to the general modem
 * device. A successful selection is recorded, and codes 2 and 4 also start a timer whose id is
 * kept in automaticFallback_, where 0 means that none is pending. A new selection, the removal of
 * a port and destruction each cancel that timer, so at most one is pending.
 */
#include "PultaroApp/modem/KVCorventWWANDevice.h"

#include "PultaroApp/modem/KVDecodeCorventTechCommand.h"
#include "PultaroApp/modem/VendorCommand.h"
#include "PultaroApp/modem/answers/CorventAnswers.h"

// The timer's callback holds a bare this, so it must not outlive the object.
KVCorventWWANDevice::~KVCorventWWANDevice() { cancelAutomaticFallback(); }

void KVCorventWWANDevice::cancelAutomaticFallback() {
    if (automaticFallback_ == 0) return;
    services().scheduler.cancel(automaticFallback_);
    automaticFallback_ = 0;
}

int KVCorventWWANDevice::sendchangeNetworkTechnologySelectionMode(int mode) {
    cancelAutomaticFallback();
    // On failure the recorded mode stays as it was, but the earlier fallback is already cancelled.
    if (!execute(pn::makeVendorCommand(pn::answers::corventSelectionCommand(mode)))) return -1;
    setTheNetworkTechnologySelectionMode(mode);
    if (mode == 2 || mode == 4) {
        automaticFallback_ = services().scheduler.after(kAutomaticFallbackDelay, [this] {
            // This timer has fired, so its id is cleared before the nested call would try to
            // cancel it. Mode 0 schedules nothing, which ends the chain after one step.
            automaticFallback_ = 0;
            if (!isAttached()) sendchangeNetworkTechnologySelectionMode(0);
        });
    }
    return 0;
}

int KVCorventWWANDevice::updateTechSelectionMode() {
    const auto command = pn::makeVendorCommand(QStringLiteral("AT$NWRAT?"));
    if (!execute(command)) return -1;
    const std::optional<int> mode = pn::answers::parseCorventRat(pn::answerOf(*command));
    if (!mode) return -1;
    if (const auto selection = pn::answers::corventSelectionOfRat(*mode))
        setTheNetworkTechnologySelectionMode(*selection);
    return 0;
}

KVUpdateDeviceCommand::DecoderFactory KVCorventWWANDevice::technologyDecoders() const {
    // The factory captures nothing from the device, so it can be kept and called without it.
    return [](int accessTechnology) { return std::make_shared<KVDecodeCorventTechCommand>(accessTechnology); };
}

bool KVCorventWWANDevice::containsInterfaceNamed(const QString& interfaceName) const {
    // Without the empty check, an empty name would match a legacy port whose interface name is
    // empty.
    if (!interfaceName.isEmpty() && legacyPort_ && legacyPort_->interfaceName() == interfaceName) return true;
    return KVWWANDevice::containsInterfaceNamed(interfaceName);
}

void KVCorventWWANDevice::addPort(std::shared_ptr<KVDevicePort> port, const QString& role) {
    // Copied before the base call below, which moves the pointer out of port.
    if (role == KVLegacyDataPortRole) legacyPort_ = port;
    KVWWANDevice::addPort(std::move(port), role);
}

void KVCorventWWANDevice::removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role) {
    if (role == KVLegacyDataPortRole) legacyPort_.reset();
    // A modem that is going away is not switched any more.
    cancelAutomaticFallback();
    KVWWANDevice::removePort(port, role);
}
