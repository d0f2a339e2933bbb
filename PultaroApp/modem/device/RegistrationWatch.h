#pragma once
// The modem's radio and its place on the network, kept current: the radio
// state, the registration (home, roaming, searching), the operator and its
// selection mode, the technology with its label and toast, the signal, the
// modem's identity (IMSI, model, maker, firmware, IMEI), and the maintenance
// cycle that refreshes them every kMaintenanceInterval and notices a modem
// that stopped answering. It keeps that state and signals each change; the
// modem device shows it as its own.
//
// Runs on the main thread. The cycle's update runs on the port's worker
// without being waited for; its result comes back on the main thread.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "PultaroApp/modem/answers/OperatorAnswer.h"
#include "PultaroApp/modem/commands/KVDeviceUpdate.h"
#include "PultaroApp/modem/commands/KVUpdateDeviceCommand.h"
#include "PultaroApp/modem/device/KVWWANDeviceZone.h"
#include "platform/scheduler/Scheduler.h"

class KVDecodeTechnologyCommand;

namespace platform {
class Defaults;
}

namespace pn {

class CommandChannel;
class StringsTables;

class RegistrationWatch : public QObject {
    Q_OBJECT

  public:
    // networkRegistrationStatus.
    static constexpr int kRegistrationUndetermined = 0;
    static constexpr int kRegistrationHome = 1;
    static constexpr int kRegistrationSearching = 2;
    static constexpr int kRegistrationNone = 4;
    static constexpr int kRegistrationRoaming = 5;

    // User defaults.
    static inline const char* const kDebugFakeRoaming = "debug.fake.roaming";
    static inline const char* const kLastSignalStrength = "KVLastSignalStrength";
    static inline const char* const kLastNetworkTechnology = "KVLastNetworkTechnology";

    // The operator whose name is known without asking for it.
    static constexpr int kNorvaneOperatorID = 99901;
    static inline const QString kNorvaneCarrierName = QStringLiteral("norvane");

    static constexpr platform::Duration kMaintenanceInterval{2000};
    // Updates in a row that the modem leaves unanswered before it counts as not responding.
    static constexpr int kSilentUpdatesBeforeNotResponding = 3;
    // After the radio-off command, the radio state is read again this much later.
    static constexpr platform::Duration kRadioOffRecheckDelay{2000};

    // What the watch reads of the rest of the modem, and where it reports
    // what is not its own state.
    struct Modem {
        qint64 vendorID = 0;
        std::function<QString()> name;  // for the log
        std::function<int()> pinStatus;  // the cycle updates only a ready SIM
        // The family's technology decoders (none for the standard decoding);
        // they run on the port's worker and must not reach back into the modem.
        std::function<KVUpdateDeviceCommand::DecoderFactory()> technologyDecoders;
        // The SIM has zones and the modem can read them: every fourth update reads the zone.
        std::function<bool()> readsZone;
        std::function<void(const QString& zoneRaw, const QString& flags)> zoneRead;
        // The modem registered (its identity has just been refreshed).
        std::function<void()> registered;
        // The technology toast's message.
        std::function<void(const QString& message)> technologyToast;
    };

    // `strings` are the localised texts, the application's shared tables when null.
    RegistrationWatch(const CommandChannel& channel, platform::Defaults& defaults, KVWWANDeviceZone zone,
                      const StringsTables* strings, Modem modem, QObject* parent = nullptr);
    ~RegistrationWatch() override;

    // ---- Radio ----
    bool isRadioEnabled() const { return isRadioEnabled_; }
    // Reads the radio state (nothing is asked of a sleeping modem); radio
    // off leaves the registration undetermined.
    void updateRadioStatus();
    // Radio off, and its state read now and again kRadioOffRecheckDelay later.
    void sendDisableRadioCommand();
    void restartNetworkRegistrationStatus();

    // ---- Registration ----
    int networkRegistrationStatus() const { return networkRegistrationStatus_; }
    bool isRoaming() const { return networkRegistrationStatus_ == kRegistrationRoaming; }
    bool isAttached() const;
    void updateNetworkRegistrationStatus();
    // Registration state code of an answer ("+CREG" first, else "+CGREG"); none when neither reads.
    static std::optional<int> registrationState(const QString& response);
    // Circuit, packet and LTE registration answers (none when the query
    // failed or, for LTE, was not asked). The LTE state comes from the
    // "+CEREG" answer or else from the last "+CEREG" report mixed into any of
    // the answers; any domain registered makes the modem registered.
    void updateForNetworkRegistration(const std::optional<QString>& registration,
                                      const std::optional<QString>& basicRegistration,
                                      const std::optional<QString>& epsRegistration = std::nullopt);

    // ---- Operator, technology and signal ----
    int networkSelectionMode() const { return networkSelectionMode_; }
    int networkTechnologySelectionMode() const { return networkTechnologySelectionMode_; }
    void setNetworkTechnologySelectionMode(int mode);
    int networkTechnology() const { return networkTechnology_; }
    int lastNetworkTechnologyRegistered() const { return lastNetworkTechnologyRegistered_; }
    QString techLabel() const { return techLabel_; }
    int signalLevel() const { return signalLevel_; }
    QString signalLevelImage() const { return signalLevelImage_; }
    QString carrierName() const { return carrierName_; }
    void setCarrierName(const QString& name);
    void updateSignalLevel();
    // Operator selection mode, technology and operator name; 0 when read, -1 otherwise.
    int updateNetworkinfo();
    // Toasts a technology that differs from `previousTechnology` (both known).
    void updateNetworkRegistrationStatusInitialized(int previousTechnology);
    void updateTechlabel();
    void displayRegisteredNotification();
    // The technology code of an operator answer's access technology: with a
    // family decoder, that decoder run through the channel (the very
    // decoding the update cycle runs); otherwise the standard decoding.
    int decodeNetworkTechnology(int accessTechnology) const;
    std::shared_ptr<KVDecodeTechnologyCommand> commandForDecodeTechnology(int accessTechnology) const;

    // ---- Identity ----
    QString imsi() const { return imsi_; }
    // The cached IMSI, else the one read now (and cached); empty when none.
    QString getTheImsi();
    // The raw answer to "AT+CIMI", or none.
    std::optional<QString> sendGetIMSICommand();
    QString info() const { return info_; }
    QString manufacAndModel() const { return manufacAndModel_; }
    QVariantMap infoDict() const { return infoDict_; }
    void updateDeviceInfo();
    QString buildDeviceInfoString(const QVariantMap& infoDict);

    // ---- Maintenance cycle ----
    // updateDevice() now and every kMaintenanceInterval until stopped.
    void startMaintenanceCycle();
    void stopMaintenanceCycle();
    bool isMaintenanceCycleRunning() const { return maintenanceTimer_ != 0; }
    // One cycle: with the port open, the radio on and the SIM ready, queues
    // one update unless the previous one is still pending; with the radio
    // off, reads the radio state; otherwise nothing.
    void updateDevice();
    void deviceUpdateFinished(const KVDeviceUpdate& update);
    int updateStep() const { return updateStep_; }
    // An update is queued or running on the port.
    bool isUpdatePending() const;
    // False once the modem has left kSilentUpdatesBeforeNotResponding updates in a row unanswered.
    bool isResponding() const { return isResponding_; }

  signals:
    void isRadioEnabledChanged();
    void networkRegistrationStatusChanged();
    void networkSelectionModeChanged();
    void networkTechnologySelectionModeChanged();
    void networkTechnologyChanged();
    void techLabelChanged();
    void signalLevelChanged();
    void carrierNameChanged();
    void imsiChanged();
    void infoChanged();
    void manufacAndModelChanged();
    void infoDictChanged();
    void isRespondingChanged();

  private:
    void setRadioEnabled(bool enabled);
    void setNetworkRegistrationStatus(int status);
    void setNetworkTechnology(int technology);
    void setSignalFromRssi(int rssi);
    void setResponding(bool responding);
    // The operator in numeric format, from "AT+COPS=3,2" itself or the
    // "AT+COPS?" after it; `answered` is false when that query failed.
    std::optional<answers::OperatorSelection> readNumericOperator(bool& answered);
    // The long operator name through "AT+COPS=3,0" and "AT+COPS?"; none when any step fails.
    std::optional<QString> readLongOperatorName();
    void announceRegistration(bool roaming);
    void logSignalStrength(int rssi);
    bool isConnected3G() const;
    QString localized(const QString& key) const;
    QString localizedOrEmpty(const QString& key) const;

    const CommandChannel& channel_;
    platform::Defaults& defaults_;
    const KVWWANDeviceZone zone_;
    const StringsTables* strings_;
    const Modem modem_;
    const bool fakeRoaming_;

    bool isRadioEnabled_ = false;
    int networkRegistrationStatus_ = kRegistrationNone;
    int networkSelectionMode_ = 0;
    int networkTechnologySelectionMode_ = 0;
    int networkTechnology_ = -1;
    int lastNetworkTechnologyRegistered_ = -1;
    QString techLabel_;
    std::optional<QString> loggedTechnology_;  // the technology this watch last logged
    int signalLevel_ = 0;
    QString signalLevelImage_;
    QString carrierName_;
    QString imsi_;
    QString info_;
    QString manufacAndModel_;
    QVariantMap infoDict_;

    platform::TimerId maintenanceTimer_ = 0;
    std::weak_ptr<KVUpdateDeviceCommand> pendingUpdate_;
    int updateStep_ = 0;
    int silentUpdates_ = 0;
    bool asksEpsRegistration_ = true;  // false once the modem has refused "AT+CEREG?"
    bool isResponding_ = true;
};

}  // namespace pn
