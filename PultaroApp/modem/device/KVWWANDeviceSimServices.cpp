// The SIM-facing services of the modem, which SimServices carries out: the
// contract type, SIM files, the own number, the home zone, the SIM phonebook
// and the operator selection.

#include "PultaroApp/modem/device/KVWWANDevice.h"

// ---- Contract type ----

void KVWWANDevice::updateContractInfo(int zone, const QString& method) { simServices_->updateContractInfo(zone, method); }

void KVWWANDevice::updateDAXContractInfo() { simServices_->updateDAXContractInfo(); }

void KVWWANDevice::updateUKContractInfo() { simServices_->updateUKContractInfo(); }

void KVWWANDevice::updateDEContractInfoWithmethod(const QString& method) {
    simServices_->updateDEContractInfoWithmethod(method);
}

void KVWWANDevice::isCRPrepayPostpay() { simServices_->isCRPrepayPostpay(); }

// ---- SIM files ----

std::optional<QString> KVWWANDevice::readSimFile(const QString& selectApdu, const QString& readApdu) {
    return simServices_->readSimFile(selectApdu, readApdu);
}

std::optional<QString> KVWWANDevice::readMSISDNFromSIM() { return simServices_->readMSISDNFromSIM(); }

std::optional<QString> KVWWANDevice::getUICCNumber() { return simServices_->getUICCNumber(); }

// ---- Home zone ----

bool KVWWANDevice::isMultiZoneEnabledSim() { return simServices_->isMultiZoneEnabledSim(); }

bool KVWWANDevice::isMultiZoneEnabled() { return simServices_->isMultiZoneEnabled(); }

void KVWWANDevice::updateCurrentZone() { simServices_->updateCurrentZone(); }

void KVWWANDevice::updateCurrentZone(const QString& zoneRaw, const QString& flags) {
    simServices_->updateCurrentZone(zoneRaw, flags);
}

// ---- Phonebook ----

bool KVWWANDevice::initDeviceForContactImport() { return simServices_->initDeviceForContactImport(); }

bool KVWWANDevice::endContactImport() { return simServices_->endContactImport(); }

std::optional<QVariantMap> KVWWANDevice::getSIMContacts() { return simServices_->getSIMContacts(); }

std::optional<QString> KVWWANDevice::getSIMContact(int first, int last) {
    return simServices_->getSIMContact(first, last);
}

// ---- Operator selection ----

bool KVWWANDevice::sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier, Error* error) {
    return simServices_->sendchangeToCarrierCommand(carrier, error);
}

void KVWWANDevice::searchCarriersWhenFinishedSendSelector(CarrierSearchHandler handler) {
    simServices_->searchCarriersWhenFinishedSendSelector(std::move(handler));
}
