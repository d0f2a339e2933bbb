#pragma once
// The message pipeline's modem over the WWAN modem device.

#include <memory>

#include "PultaroApp/sms/pipeline/SmsModem.h"

class KVWWANDevice;

namespace pn::sms {

class WWANDeviceSmsModem final : public SmsModem {
  public:
    // Shares the device, so that a read in progress on the worker outlives
    // the device's removal from the application.
    explicit WWANDeviceSmsModem(std::shared_ptr<KVWWANDevice> device);
    // The device is let go on its own thread: a read that outlived the
    // device's removal must not destroy it on the worker.
    ~WWANDeviceSmsModem() override;

    bool isAttached() const override;
    bool isPrepaid() const override;
    QStringList readPDUS(const HandOver& handOver) override;
    void sendPDU(const QString& pdu, SendResult result) override;
    void initializeSMSDevice() override;
    bool initializeSIMMemory() override;

  private:
    std::shared_ptr<KVWWANDevice> device_;
};

}  // namespace pn::sms
