#pragma once
// The interface's driver of the USB modem: takes a proposed modem into use
// and unlocks its SIM (PIN and PUK dialogs), switches its technology mode
// and operator selection (carrier dialog), builds and enables the device
// menu, switches the radio on and off, disconnects and hibernates the modem
// for the system's sleep and wakes it afterwards, and runs the modem's
// maintenance cycle every 2 s. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/shell/KVWWANControllerInterface.h"
#include "PultaroApp/shell/wwan/KVWWANControllerNotifications.h"
#include "PultaroApp/shell/wwan/WWANZoneSettings.h"
#include "platform/scheduler/Scheduler.h"

class QAction;
class QMenu;
class QWidget;
class KVWWANModem;
class KVNetworkManager;
class UserAlerts;
class KVAskPinWindowController;
class KVInsertPukWindowController;
class KVActivatePinWindowController;
class KVChangePinWindowController;
class KVCarrierSearchWindowController;
class KVWWANDeviceWindowControllerBase;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

struct KVWWANControllerServices {
    platform::Scheduler& scheduler;
    platform::Defaults& defaults;
    platform::NotificationCenter& center;
    UserAlerts& alerts;
    pn::WWANZoneSettings zone;
    // The modem in the network manager's WWAN slot, or none.
    std::function<std::shared_ptr<KVWWANModem>()> currentModem;
    // The name of the profile of the connection up now.
    std::function<QString()> actualProfile;
    // The window the dialogs are modal to; application-modal without one.
    QWidget* parentWindow = nullptr;
    // False where no one can answer a dialog (no display): a dialog is then
    // taken as closed instead of waiting for ever. Unset: dialogs are shown.
    std::function<bool()> canShowDialogs{};
};

class KVWWANController final : public QObject, public KVWWANControllerInterface {
    Q_OBJECT
  public:
    // The modem's maintenance cycle; the registration update after a technology change.
    static constexpr platform::Duration kMaintenanceInterval{2000};
    static constexpr platform::Duration kRegistrationUpdateDelay{7000};
    // A SIM that reads failure is read again up to this often, this far apart.
    static constexpr int kSimFailureReads = 4;
    static constexpr platform::Duration kSlowSimPause{2000};

    static inline const char* const kLastTechnologyModeKey = "LastTechnolySelectionMode";
    static inline const char* const kCarrierSelectionKey = "carrierSelection";

    explicit KVWWANController(KVWWANControllerServices services, QObject* parent = nullptr);
    ~KVWWANController() override;
    // The services of the application's network manager: its WWAN slot and current profile.
    static std::function<std::shared_ptr<KVWWANModem>()> currentModemOf(const KVNetworkManager& manager);
    static std::function<QString()> actualProfileOf(const KVNetworkManager& manager);

    // ---- KVWWANControllerInterface ----
    bool initializeDevice(const std::shared_ptr<KVNetworkDevice>& modem) override;
    bool finalizeDevice() override { return true; }
    QMenu* wwanDeviceMenu() const override { return menu_.get(); }
    void activatePinWindowController() override;
    void changePinWindowController() override;
    int searchCarrierWindowControllerWithResult() override;
    void changeTechnologySelectionModeAutoOrManual(int index) override;
    void changeTechnologySelectionModeOperator(const QString& title) override;
    void turnOn() override;
    void turnOff() override;
    void receiveSleepNote() override;
    void receiveWakeNote() override;

    // ---- The modem seen through KVWWANModem ----
    // Takes the modem into use and unlocks its SIM, or, while unlocking is
    // held, keeps the unlock for the release.
    bool initializeModem(const std::shared_ptr<KVWWANModem>& modem);
    // While held, a modem taken into use waits with its SIM questions (PIN,
    // PUK): at start-up the first-launch notice is answered first. The
    // release unlocks the modem still in use that waited, if any.
    void holdUnlock() { unlockHeld_ = true; }
    void releaseUnlock();
    // Unlocks the SIM by its state; `done` gets true once it reads ready.
    // May finish later (a SIM that answers slowly is read again).
    void unlockDevice(const std::shared_ptr<KVWWANModem>& modem, std::function<void(bool)> done);
    void updateContractInfoOfDevice(KVWWANModem& modem);
    int insertPukWindowController();
    void changeTechnologySelectionMode(QAction* item);
    // The preferences pane's choice of a mode (0-6): false without a modem
    // or when the modem refused it and kept its own.
    bool changeTechnologySelectionModeTo(int mode);
    void changeTechnologySelectionModeAutoOrManualWithoutTranslation(int mode, KVWWANModem& modem);
    void changeTechnologySelectionModeAuto(QAction* item);
    QMenu* createDeviceMenuForDevice(KVWWANModem* modem);
    bool validateMenuItem(const QAction* item) const;
    void setDeviceNameinDeviceMenu();
    void deviceMaintenance();

    // The menu's item of a tag, searched through the submenus.
    QAction* menuItemWithTag(int tag) const;
    bool isMaintenanceRunning() const { return maintenanceTimer_ != 0; }
    // The dialogs made so far (null until first used).
    KVAskPinWindowController* askPinDialog() const { return askPin_.get(); }
    KVInsertPukWindowController* pukDialog() const { return insertPuk_.get(); }

  private:
    std::shared_ptr<KVWWANModem> modem() const;
    int run(KVWWANDeviceWindowControllerBase& dialog, const std::shared_ptr<KVWWANModem>& modem);
    KVAskPinWindowController& askPin();
    KVInsertPukWindowController& insertPuk();
    KVChangePinWindowController& changePin();
    KVCarrierSearchWindowController& carrierSearch();

    void unlockWithState(const std::shared_ptr<KVWWANModem>& modem, std::function<void(bool)> done);
    void rereadFailingSim(const std::shared_ptr<KVWWANModem>& modem, int read, std::function<void(bool)> done);
    void showSimFailureAlert();
    // The PUK dialog; true when the SIM reads ready after it, else the
    // PUK-cancel alert was shown.
    bool unlockWithPuk(const std::shared_ptr<KVWWANModem>& modem);
    void showPukCancelAlert();
    void pinReady(KVWWANModem& modem);
    void afterUnlock(const std::shared_ptr<KVWWANModem>& modem, bool unlocked);
    void unlockAndSetUp(const std::shared_ptr<KVWWANModem>& modem);
    void afterTurnOn(const std::shared_ptr<KVWWANModem>& modem);
    // Sends the mode; on success stores it, ticks its item and answers true.
    bool applyTechnologyMode(int mode, KVWWANModem& modem);
    void tickTechnologyMode(std::optional<int> mode);
    void tickCarrierSelection(bool manual);
    void scheduleRegistrationUpdate(KVWWANModem& modem);
    void validateMenu();

    KVWWANControllerServices services_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<KVAskPinWindowController> askPin_;
    std::unique_ptr<KVInsertPukWindowController> insertPuk_;
    std::unique_ptr<KVActivatePinWindowController> activatePin_;
    std::unique_ptr<KVChangePinWindowController> changePin_;
    std::unique_ptr<KVCarrierSearchWindowController> carrierSearch_;
    platform::TimerId maintenanceTimer_ = 0;
    platform::TimerId registrationUpdateTimer_ = 0;
    int tech_ = -1;
    bool reconnect_ = false;
    bool unlockHeld_ = false;
    std::shared_ptr<KVWWANModem> waitingForUnlock_;
    // Scheduled SIM re-reads of an earlier unlock end when a new one starts.
    int unlockGeneration_ = 0;
};
