#pragma once
// What the application shell holds of the WWAN controller: the interface's
// driver of the USB modem (unlock, radio, technology mode, operator choice,
// device menu, sleep and wake).

#include <QString>
#include <memory>

class QMenu;
class KVNetworkDevice;

class KVWWANControllerInterface {
  public:
    virtual ~KVWWANControllerInterface() = default;

    // Takes a modem the network manager proposes into use: false only when
    // its control port cannot be opened. Unlocking (PIN or PUK dialogs)
    // follows; a modem that stays locked is switched off.
    virtual bool initializeDevice(const std::shared_ptr<KVNetworkDevice>& modem) = 0;
    virtual bool finalizeDevice() = 0;

    // The device menu the dock shows; rebuilt for each modem taken into use.
    virtual QMenu* wwanDeviceMenu() const = 0;

    // The preferences window's operations.
    virtual void activatePinWindowController() = 0;
    virtual void changePinWindowController() = 0;
    // The carrier dialog's result once the user has chosen: non-zero when a
    // manual selection was made, 0 when cancelled or failed.
    virtual int searchCarrierWindowControllerWithResult() = 0;
    virtual void changeTechnologySelectionModeAutoOrManual(int index) = 0;
    virtual void changeTechnologySelectionModeOperator(const QString& title) = 0;

    virtual void turnOn() = 0;
    virtual void turnOff() = 0;

    // The system is about to sleep, or has woken.
    virtual void receiveSleepNote() = 0;
    virtual void receiveWakeNote() = 0;
};
