// The modem's network state, kept by RegistrationWatch: registration,
// operator, technology, signal, identity and the maintenance cycle. Here the
// device's members forward to it, and the vendor points of the families.

#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

// ---- Parsing ----

std::optional<int> KVWWANDevice::parseNetworkRegistrationResponse(const QString& response) {
    return pn::RegistrationWatch::registrationState(response);
}

std::optional<pn::answers::OperatorSelection> KVWWANDevice::parseNetworkInfoReponse(const QString& response) {
    return pn::answers::parseOperatorSelection(response);
}

int KVWWANDevice::parseSignalLevelResponse(const QString& response) {
    const auto quality = pn::answers::parseSignalQuality(response);
    return quality ? quality->rssi : -1;
}

int KVWWANDevice::normalizeSignalLevel(int rssi) { return pn::answers::signalBars(rssi); }

int KVWWANDevice::decodeNetworkTechnology(int accessTechnology) const {
    return registration_->decodeNetworkTechnology(accessTechnology);
}

std::shared_ptr<KVDecodeTechnologyCommand> KVWWANDevice::commandForDecodeTechnology(int accessTechnology) const {
    return registration_->commandForDecodeTechnology(accessTechnology);
}

// ---- Vendor points ----

int KVWWANDevice::sendchangeNetworkTechnologySelectionMode(int) { return -1; }

int KVWWANDevice::updateTechSelectionMode() { return -1; }

bool KVWWANDevice::supportsNetworkTechnologySelectionMode(int mode) const { return mode >= 0 && mode <= 4; }

bool KVWWANDevice::setDomainMode(int) { return false; }

void KVWWANDevice::setTheNetworkTechnologySelectionMode(int mode) {
    registration_->setNetworkTechnologySelectionMode(mode);
}

// ---- Registration ----

bool KVWWANDevice::isAttached() const { return registration_->isAttached(); }

void KVWWANDevice::updateNetworkRegistrationStatus() { registration_->updateNetworkRegistrationStatus(); }

void KVWWANDevice::updateForNetworkRegistration(const std::optional<QString>& registration,
                                                const std::optional<QString>& basicRegistration,
                                                const std::optional<QString>& epsRegistration) {
    registration_->updateForNetworkRegistration(registration, basicRegistration, epsRegistration);
}

void KVWWANDevice::updateNetworkRegistrationStatusInitialized(int previousTechnology) {
    registration_->updateNetworkRegistrationStatusInitialized(previousTechnology);
}

// ---- Operator, technology and signal ----

void KVWWANDevice::updateSignalLevel() { registration_->updateSignalLevel(); }

int KVWWANDevice::updateNetworkinfo() { return registration_->updateNetworkinfo(); }

void KVWWANDevice::setTheCarrierName(const QString& name) { registration_->setCarrierName(name); }

void KVWWANDevice::updateTechlabel() { registration_->updateTechlabel(); }

void KVWWANDevice::displayRegisteredNotification() { registration_->displayRegisteredNotification(); }

// ---- Identity ----

QString KVWWANDevice::getTheImsi() { return registration_->getTheImsi(); }

std::optional<QString> KVWWANDevice::sendGetIMSICommand() { return registration_->sendGetIMSICommand(); }

void KVWWANDevice::updateDeviceInfo() { registration_->updateDeviceInfo(); }

QString KVWWANDevice::buildDeviceInfoString(const QVariantMap& infoDict) {
    return registration_->buildDeviceInfoString(infoDict);
}

// ---- Maintenance cycle ----

void KVWWANDevice::startMaintenanceCycle() { registration_->startMaintenanceCycle(); }

void KVWWANDevice::stopMaintenanceCycle() { registration_->stopMaintenanceCycle(); }

void KVWWANDevice::updateDevice() { registration_->updateDevice(); }

void KVWWANDevice::deviceUpdateFinished(const KVDeviceUpdate& update) { registration_->deviceUpdateFinished(update); }

bool KVWWANDevice::isUpdatePending() const { return registration_->isUpdatePending(); }
