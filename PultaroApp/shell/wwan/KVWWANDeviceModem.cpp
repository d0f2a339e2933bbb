/*
 * Puts a KVWWANDevice behind the KVWWANModem interface, handing arguments on and results back
 * unchanged. A caller holding a generic network device comes in through viewOf, which builds a
 * view when the device turns out to be a KVWWANDevice. The view keeps no state beyond the shared
 * device pointer, so two views of one device answer alike. The carrier scan is the one call that
 * reshapes something: the device's callback also carries an AT command, which the interface leaves
 * out.
 */
#include "PultaroApp/shell/wwan/KVWWANDeviceModem.h"

#include <utility>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

// The pointer is stored unchecked and the methods dereference it, so it must not be null; viewOf
// tests its cast before coming here.
KVWWANDeviceModem::KVWWANDeviceModem(std::shared_ptr<KVWWANDevice> device) : device_(std::move(device)) {}

std::shared_ptr<KVWWANModem> KVWWANDeviceModem::viewOf(const std::shared_ptr<KVNetworkDevice>& device) {
    // The object's runtime type decides here; no technology name is compared. A null input casts
    // to null as well, so it gives nullptr just like a device of another type. The cast pointer
    // shares ownership with the caller's, so the view keeps the device alive.
    auto modem = std::dynamic_pointer_cast<KVWWANDevice>(device);
    if (!modem) return nullptr;
    return std::make_shared<KVWWANDeviceModem>(std::move(modem));
}

// Still owned by device_; callers may compare the address but must not delete it.
QObject* KVWWANDeviceModem::deviceObject() const { return device_.get(); }
QString KVWWANDeviceModem::name() const { return device_->name(); }
int KVWWANDeviceModem::pinStatus() const { return device_->pinStatus(); }
int KVWWANDeviceModem::pinEnabledStatus() const { return device_->pinEnabledStatus(); }
bool KVWWANDeviceModem::isRadioEnabled() const { return device_->isRadioEnabled(); }
bool KVWWANDeviceModem::hasActiveLink() const { return device_->hasActiveLink(); }
int KVWWANDeviceModem::lastConnectionStatus() const { return device_->lastConnectionStatus(); }
int KVWWANDeviceModem::networkTechnology() const { return device_->networkTechnology(); }
int KVWWANDeviceModem::networkRegistrationStatus() const { return device_->networkRegistrationStatus(); }
bool KVWWANDeviceModem::activateDeviceControl() { return device_->activateDeviceControl(); }
void KVWWANDeviceModem::updatePinStatus() { device_->updatePinStatus(); }
void KVWWANDeviceModem::updatePinEnabledStatus() { device_->updatePinEnabledStatus(); }
void KVWWANDeviceModem::updateRadioStatus() { device_->updateRadioStatus(); }
void KVWWANDeviceModem::turnOnDevice(std::function<void(bool)> done) { device_->turnOnDevice(std::move(done)); }
void KVWWANDeviceModem::turnOffDevice() { device_->turnOffDevice(); }
bool KVWWANDeviceModem::disconnect() { return device_->disconnect(); }
void KVWWANDeviceModem::hibernate() { device_->hibernate(); }
void KVWWANDeviceModem::wake() { device_->wake(); }
void KVWWANDeviceModem::wake2() { device_->wake2(); }
void KVWWANDeviceModem::updateDevice() { device_->updateDevice(); }
int KVWWANDeviceModem::sendPin(const QString& pin) { return device_->sendPin(pin); }
int KVWWANDeviceModem::sendPuk(const QString& puk, const QString& newPin) { return device_->sendPuk(puk, newPin); }
int KVWWANDeviceModem::sendEnablePinCode(const QString& pin) { return device_->sendEnablePinCode(pin); }
int KVWWANDeviceModem::sendDisablePinCode(const QString& pin) { return device_->sendDisablePinCode(pin); }
int KVWWANDeviceModem::sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) {
    return device_->sendChangeOldPinCommand(oldPin, newPin);
}
bool KVWWANDeviceModem::setDomainMode(int mode) { return device_->setDomainMode(mode); }
int KVWWANDeviceModem::sendchangeNetworkTechnologySelectionMode(int mode) {
    return device_->sendchangeNetworkTechnologySelectionMode(mode);
}
bool KVWWANDeviceModem::supportsNetworkTechnologySelectionMode(int mode) const {
    return device_->supportsNetworkTechnologySelectionMode(mode);
}
int KVWWANDeviceModem::updateNetworkinfo() { return device_->updateNetworkinfo(); }
void KVWWANDeviceModem::updateNetworkRegistrationStatus() { device_->updateNetworkRegistrationStatus(); }
void KVWWANDeviceModem::updateNetworkRegistrationStatusInitialized(int previousTechnology) {
    device_->updateNetworkRegistrationStatusInitialized(previousTechnology);
}
void KVWWANDeviceModem::restartNetworkRegistrationStatus() { device_->restartNetworkRegistrationStatus(); }
void KVWWANDeviceModem::updateContractInfo(int zone, const QString& method) {
    device_->updateContractInfo(zone, method);
}
bool KVWWANDeviceModem::sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier) {
    return device_->sendchangeToCarrierCommand(carrier);
}
void KVWWANDeviceModem::searchCarriers(CarrierScanHandler handler) {
    // The lambda owns the handler and does not capture this, so a scan that finishes later does
    // not need the view to exist still. The handler must be callable: an empty std::function
    // throws when invoked.
    device_->searchCarriersWhenFinishedSendSelector(
        [handler = std::move(handler)](KVATCommand&,
                                       const std::optional<QList<pn::answers::OperatorListEntry>>& operators) {
            // The optional goes through as it is, so the handler can tell a missing list from an
            // empty one.
            handler(operators);
        });
}
