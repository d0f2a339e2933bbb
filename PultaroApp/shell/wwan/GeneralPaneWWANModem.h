#pragma once
// The General preferences pane's view of the modem in use: the device in
// the network manager's WWAN slot for what it reports, the WWAN controller
// for the changes and dialogs, so the device menu ticks the same choices.
// The own-number query's text goes out as the Spanish prepay window's does.

#include <QPointer>
#include <functional>
#include <memory>

#include "PultaroApp/preferences/general/GeneralPaneModem.h"
#include "PultaroApp/services/prepay/es/WWANDeviceOwnNumberModem.h"

class KVWWANDevice;
class KVWWANController;

namespace pn {

class GeneralPaneWWANModem final : public GeneralPaneModem {
  public:
    using DeviceSource = std::function<std::shared_ptr<KVWWANDevice>()>;
    using ControllerSource = std::function<KVWWANController*()>;

    GeneralPaneWWANModem(DeviceSource device, ControllerSource controller, QObject* parent = nullptr);
    ~GeneralPaneWWANModem() override;

    // The modem in the WWAN slot came or went: follow the new one.
    void deviceChanged();

    bool hasDevice() const override { return bool(device_); }
    QString name() const override;
    bool isPinEnabled() const override;
    int networkSelectionMode() const override;
    int networkTechnologySelectionMode() const override;
    bool supportsNetworkTechnologySelectionMode(int mode) const override;
    bool changeTechnologySelectionMode(int mode) override;
    bool selectCarrierAutomatically() override;
    void changeTechnologySelectionModeOperator(const QString& title) override;
    int searchCarrierWindowControllerWithResult() override;
    void activatePinWindowController() override;
    void changePinWindowController() override;
    Readiness readiness() const override { return ownNumber_.readiness(); }
    bool sendText(const QString& text, const QString& recipient) override {
        return ownNumber_.sendText(text, recipient);
    }

  private:
    DeviceSource deviceSource_;
    ControllerSource controller_;
    std::shared_ptr<KVWWANDevice> device_;
    WWANDeviceOwnNumberModem ownNumber_{[this] { return device_.get(); }};
};

}  // namespace pn
