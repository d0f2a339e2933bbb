#pragma once
// The General preferences pane's view of the modem in use: the device in
// the network manager's WWAN slot for what it reports, the WWAN controller
// for the changes and dialogs, so the device menu ticks the same choices.

#include <QPointer>
#include <functional>
#include <memory>

#include "PultaroApp/preferences/general/GeneralPaneModem.h"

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

  private:
    DeviceSource deviceSource_;
    ControllerSource controller_;
    std::shared_ptr<KVWWANDevice> device_;
};

}  // namespace pn
