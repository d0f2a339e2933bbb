/*
 * Feeds the General pane with the readings of the modem in use and passes its wishes on. Readings
 * come from device_, a shared hold on what deviceSource_ last gave, while the controller is asked
 * for again at each call and may be missing. deviceChanged has to run whenever the slot changes:
 * it moves the signal connections to the new device and announces stateChanged. Without a device
 * the readings fall back to an empty name, false or -1.
 */
#include "PultaroApp/shell/wwan/GeneralPaneWWANModem.h"

#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/shell/wwan/KVWWANController.h"

namespace pn {

GeneralPaneWWANModem::GeneralPaneWWANModem(DeviceSource device, ControllerSource controller, QObject* parent)
    : GeneralPaneModem(parent), deviceSource_(std::move(device)), controller_(std::move(controller)) {
    // A modem already in the slot is picked up here, without waiting to be told of a change.
    deviceChanged();
}

GeneralPaneWWANModem::~GeneralPaneWWANModem() {
    if (device_) QObject::disconnect(device_.get(), nullptr, this, nullptr);
}

void GeneralPaneWWANModem::deviceChanged() {
    std::shared_ptr<KVWWANDevice> device = deviceSource_ ? deviceSource_() : nullptr;
    // The same device again changes nothing; going on would announce a change that did not happen.
    if (device == device_) return;
    if (device_) QObject::disconnect(device_.get(), nullptr, this, nullptr);
    device_ = std::move(device);
    if (device_) {
        for (auto signal : {&KVWWANDevice::isPinEnabledChanged, &KVWWANDevice::networkSelectionModeChanged,
                            &KVWWANDevice::networkTechnologySelectionModeChanged})
            connect(device_.get(), signal, this, &GeneralPaneModem::stateChanged);
    }
    // Sent for a lost device too, so listeners read the fallbacks.
    emit stateChanged();
}

QString GeneralPaneWWANModem::name() const { return device_ ? device_->name() : QString(); }
bool GeneralPaneWWANModem::isPinEnabled() const { return device_ && device_->isPinEnabled(); }
int GeneralPaneWWANModem::networkSelectionMode() const { return device_ ? device_->networkSelectionMode() : -1; }

int GeneralPaneWWANModem::networkTechnologySelectionMode() const {
    return device_ ? device_->networkTechnologySelectionMode() : -1;
}

bool GeneralPaneWWANModem::supportsNetworkTechnologySelectionMode(int mode) const {
    return device_ && device_->supportsNetworkTechnologySelectionMode(mode);
}

bool GeneralPaneWWANModem::changeTechnologySelectionMode(int mode) {
    KVWWANController* controller = controller_ ? controller_() : nullptr;
    return device_ && controller && controller->changeTechnologySelectionModeTo(mode);
}

bool GeneralPaneWWANModem::selectCarrierAutomatically() {
    // No carrier dictionary means automatic selection, asked of the device directly rather than
    // through the controller.
    return device_ && device_->sendchangeToCarrierCommand(std::nullopt);
}

void GeneralPaneWWANModem::changeTechnologySelectionModeOperator(const QString& title) {
    if (KVWWANController* controller = controller_ ? controller_() : nullptr)
        controller->changeTechnologySelectionModeOperator(title);
}

int GeneralPaneWWANModem::searchCarrierWindowControllerWithResult() {
    KVWWANController* controller = controller_ ? controller_() : nullptr;
    return controller ? controller->searchCarrierWindowControllerWithResult() : 0;
}

void GeneralPaneWWANModem::activatePinWindowController() {
    if (KVWWANController* controller = controller_ ? controller_() : nullptr) controller->activatePinWindowController();
}

void GeneralPaneWWANModem::changePinWindowController() {
    if (KVWWANController* controller = controller_ ? controller_() : nullptr) controller->changePinWindowController();
}

}  // namespace pn
