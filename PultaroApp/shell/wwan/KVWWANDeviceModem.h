/*
 * Declares the adapter through which the controller and its dialogs use a KVWWANDevice as a
 * KVWWANModem. Its one member is the shared device, which is set at construction and not replaced
 * by any method, so a view stays bound to one modem for life; another modem needs another view.
 */
#pragma once
// The controller's view of a real modem.

#include <memory>

#include "PultaroApp/shell/wwan/KVWWANModem.h"

// Forward declarations are enough, since the header uses both types only through shared_ptr; the
// source file includes the full KVWWANDevice that the calls and the cast need.
class KVWWANDevice;
class KVNetworkDevice;

class KVWWANDeviceModem final : public KVWWANModem {
  public:
    // Needs a non-null device. Use viewOf when the device's type is not known yet.
    explicit KVWWANDeviceModem(std::shared_ptr<KVWWANDevice> device);
    // The view of a listed device of technology "WWAN"; none for anything else.
    static std::shared_ptr<KVWWANModem> viewOf(const std::shared_ptr<KVNetworkDevice>& device);

    QObject* deviceObject() const override;
    QString name() const override;
    int pinStatus() const override;
    int pinEnabledStatus() const override;
    bool isRadioEnabled() const override;
    bool hasActiveLink() const override;
    int lastConnectionStatus() const override;
    int networkTechnology() const override;
    int networkRegistrationStatus() const override;
    bool activateDeviceControl() override;
    void updatePinStatus() override;
    void updatePinEnabledStatus() override;
    void updateRadioStatus() override;
    void turnOnDevice(std::function<void(bool)> done) override;
    void turnOffDevice() override;
    bool disconnect() override;
    void hibernate() override;
    void wake() override;
    void wake2() override;
    void updateDevice() override;
    int sendPin(const QString& pin) override;
    int sendPuk(const QString& puk, const QString& newPin) override;
    int sendEnablePinCode(const QString& pin) override;
    int sendDisablePinCode(const QString& pin) override;
    int sendChangeOldPinCommand(const QString& oldPin, const QString& newPin) override;
    bool setDomainMode(int mode) override;
    int sendchangeNetworkTechnologySelectionMode(int mode) override;
    bool supportsNetworkTechnologySelectionMode(int mode) const override;
    int updateNetworkinfo() override;
    void updateNetworkRegistrationStatus() override;
    void updateNetworkRegistrationStatusInitialized(int previousTechnology) override;
    void restartNetworkRegistrationStatus() override;
    void updateContractInfo(int zone, const QString& method) override;
    bool sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier) override;
    void searchCarriers(CarrierScanHandler handler) override;

  private:
    // Shared ownership: the device lives at least as long as this view, even if its other owners
    // let go of it while a dialog is running.
    std::shared_ptr<KVWWANDevice> device_;
};
