/*
 * Turns a network device into the modem interface: modemViewOf casts the device when its class
 * answers the interface, else wraps a KVWWANDevice in an adapter that forwards to it, and gives
 * null for a null or other device.
 */
#include "PultaroApp/connection/manager/KVNetworkManagerModem.h"

#include "PultaroApp/modem/device/KVWWANDevice.h"

namespace {

class KVWWANDeviceModemView final : public KVNetworkManagerModem {
  public:
    explicit KVWWANDeviceModemView(std::shared_ptr<KVWWANDevice> modem) : modem_(std::move(modem)) {}
    bool isRadioEnabled() const override { return modem_->isRadioEnabled(); }
    int signalLevel() const override { return modem_->signalLevel(); }
    QString signalLevelImage() const override { return modem_->signalLevelImage(); }
    QString techLabel() const override { return modem_->techLabel(); }
    QString imsi() const override { return modem_->imsi(); }
    KVProfileContext profileContext() const override { return {modem_->imsi(), modem_->isPrepaid()}; }
    void disconnectStop() override { modem_->disconnectStop(); }

  private:
    const std::shared_ptr<KVWWANDevice> modem_;
};

}  // namespace

std::shared_ptr<KVNetworkManagerModem> modemViewOf(const KVNetworkDevicePtr& device) {
    if (!device) return nullptr;
    // The aliasing shared_ptr points at the interface but shares the device's reference count; a
    // count of its own would delete the device twice.
    if (auto* own = dynamic_cast<KVNetworkManagerModem*>(device.get()))
        return std::shared_ptr<KVNetworkManagerModem>(device, own);
    if (auto modem = std::dynamic_pointer_cast<KVWWANDevice>(device))
        return std::make_shared<KVWWANDeviceModemView>(std::move(modem));
    return nullptr;
}
