// The modem's USSD requests, operator USSD services and SMS transport, which
// MessagingService carries out, and the device's own asynchronous commands.

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

// ---- Asynchronous commands ----

void KVWWANDevice::executeAsyncCommand(const std::shared_ptr<KVATCommand>& command,
                                       std::function<void(KVATCommand&, const QVariantMap&)> completion) {
    channel_.executeAsync(command, std::move(completion));
}

// ---- USSD ----

bool KVWWANDevice::sendUSSD(const QString& code, USSDAnswerHandler handler, Error* error) {
    return messaging_->sendUSSD(code, std::move(handler), error);
}

// ---- Operator USSD services ----

QString KVWWANDevice::parseMobilityPlanResponse(const QString& response) {
    return pn::MessagingService::parseMobilityPlanResponse(response);
}

void KVWWANDevice::requestMobilityPlanSessionKey(USSDTextHandler handler) {
    messaging_->requestMobilityPlanSessionKey(std::move(handler));
}

void KVWWANDevice::activateMobilityPlanSession(USSDTextHandler handler) {
    messaging_->activateMobilityPlanSession(std::move(handler));
}

void KVWWANDevice::requestMobilityPlanSessionStatus(USSDTextHandler handler) {
    messaging_->requestMobilityPlanSessionStatus(std::move(handler));
}

void KVWWANDevice::requestBalanceServiceCZ(USSDTextHandler handler) {
    messaging_->requestBalanceServiceCZ(std::move(handler));
}

bool KVWWANDevice::requestRechargeServiceCZ(const QString& voucher, USSDTextHandler handler, Error* error) {
    return messaging_->requestRechargeServiceCZ(voucher, std::move(handler), error);
}

// ---- SMS ----

void KVWWANDevice::initializeSMSDevice() { messaging_->initializeSMSDevice(); }

bool KVWWANDevice::initializeSIMMemory() { return messaging_->initializeSIMMemory(); }

bool KVWWANDevice::sendPDU(const QString& pdu, CommandResultHandler handler, QVariantMap userInfo, Error* error) {
    return messaging_->sendPDU(pdu, std::move(handler), std::move(userInfo), error);
}

QStringList KVWWANDevice::readPDUS() { return messaging_->readPDUS(); }

QStringList KVWWANDevice::readPDUS(const std::function<bool(const QStringList& pdus)>& handOver) {
    return messaging_->readPDUS(handOver);
}
