#include "PultaroApp/sms/pipeline/WWANDeviceSmsModem.h"

#include <QCoreApplication>
#include <QThread>

#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"

namespace pn::sms {

WWANDeviceSmsModem::WWANDeviceSmsModem(std::shared_ptr<KVWWANDevice> device) : device_(std::move(device)) {}

WWANDeviceSmsModem::~WWANDeviceSmsModem() {
    // Another holder keeps the device: dropping this reference destroys nothing.
    if (!device_ || device_->thread() == QThread::currentThread() || device_.use_count() > 1) return;
    QObject* home = QCoreApplication::instance();
    if (!home) return;
    // The last reference is dropped where the device lives.
    QMetaObject::invokeMethod(home, [device = std::move(device_)]() mutable { device.reset(); },
                              Qt::QueuedConnection);
}

bool WWANDeviceSmsModem::isAttached() const { return device_->isAttached(); }

bool WWANDeviceSmsModem::isPrepaid() const { return device_->isPrepaid(); }

QStringList WWANDeviceSmsModem::readPDUS(const HandOver& handOver) { return device_->readPDUS(handOver); }

void WWANDeviceSmsModem::sendPDU(const QString& pdu, SendResult result) {
    // A refused PDU still reaches the handler (as a failure), so nothing more to do with the answer.
    device_->sendPDU(pdu, [result = std::move(result)](const QVariantMap& outcome) {
        result(outcome.value(KVATCommand::kErrorCodeKey).toBool(),
               outcome.value(KVATCommand::kResponseKey).toString());
    });
}

void WWANDeviceSmsModem::initializeSMSDevice() { device_->initializeSMSDevice(); }

bool WWANDeviceSmsModem::initializeSIMMemory() { return device_->initializeSIMMemory(); }

}  // namespace pn::sms
