#pragma once
// One plugged-in USB modem: its identity (USB vendor and product, the root
// path of the USB device its ports hang from), the entry of the device table
// that describes it, its ports by role, and the modem itself as the rest of
// the application sees it: SIM and radio procedures (PIN, PUK, PIN lock,
// radio on and off), network registration, operator, technology and signal,
// identity, and the link state of its connection.
//
// The device is a face over its capabilities, each with its own state and
// header: SimProcedures (PIN, PUK, lock), RegistrationWatch (radio,
// registration, operator, technology, signal, identity and the maintenance
// cycle), SimServices (contract, SIM files, home zone, phonebook, operators)
// and MessagingService (USSD, SMS). It wires them to its control port
// through one CommandChannel, its members forward to them, and their changes
// come out as the device's own signals.
//
// The factory builds it port by port on the discovery thread; it is complete
// once it has a control port and a data port, and only then reaches the
// device manager, which hands it to the main thread. From then on every
// method runs on the main thread; AT commands run on the control port's
// worker while the calling method waits for them (each within its time-out),
// and the maintenance cycle's update runs there without being waited for.
// Its result, like every change of an observable property, comes back on the
// main thread.

#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "PultaroApp/connection/devices/KVDevicePort.h"
#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/modem/commands/KVDeviceUpdate.h"
#include "PultaroApp/modem/commands/KVUpdateDeviceCommand.h"
#include "PultaroApp/modem/answers/OperatorAnswer.h"
#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "PultaroApp/modem/device/CommandChannel.h"
#include "PultaroApp/modem/device/KVWWANDeviceZone.h"
#include "PultaroApp/modem/device/MessagingService.h"
#include "PultaroApp/modem/device/RegistrationWatch.h"
#include "PultaroApp/modem/device/SimProcedures.h"
#include "PultaroApp/modem/device/SimServices.h"
#include "PultaroApp/modem/dialup/DialupAttempt.h"
#include "PultaroApp/modem/dialup/PppDialupLink.h"
#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "platform/hardware/HardwareRegistry.h"
#include "platform/netconnection/NetConnection.h"
#include "platform/plist/PropertyList.h"
#include "platform/scheduler/Scheduler.h"

class KVATCommand;
class KVDecodeTechnologyCommand;
class KVModemPort;
class UserAlerts;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn {
class StringsTables;
}

// What a modem device works with. The references outlive every device.
struct KVWWANDeviceServices {
    platform::Scheduler& scheduler;
    platform::Defaults& defaults;
    // Where "PNDeviceRegistered", "TurningOffDevice", "NotificationTrafficAlertChanged"
    // and the technology toast go.
    platform::NotificationCenter& center;
    // The SIM-failure alert; without one the failure is only logged.
    UserAlerts* alerts = nullptr;
    KVWWANDeviceZone zone{};
    // Localised texts; the application's shared tables when none are given.
    const pn::StringsTables* strings = nullptr;
    // Runs a dial-up request in the privileged helper tool and answers the
    // tool's outcome (0 when it did what was asked); the installed, checked
    // tool when empty.
    std::function<std::int32_t(const plist::Dictionary& request)> runHelperTool{};
    // The dial-up connection of a service of the network configuration; the
    // PPP daemon started through the helper tool when empty.
    std::function<std::shared_ptr<platform::NetConnection>(const QString& serviceID)> makeConnection{};
    // The folder of the network configuration; the system's when empty.
    QString networkPrefsRoot{};
};

class KVWWANDevice : public KVNetworkDevice {
    Q_OBJECT
    Q_PROPERTY(bool isAutoSelectable READ isAutoSelectable CONSTANT)
    Q_PROPERTY(qint64 vendorID READ vendorID CONSTANT)
    Q_PROPERTY(qint64 productID READ productID CONSTANT)
    Q_PROPERTY(QString rootPath READ rootPath CONSTANT)
    Q_PROPERTY(int pinStatus READ pinStatus NOTIFY pinStatusChanged)
    Q_PROPERTY(int pinEnabledStatus READ pinEnabledStatus NOTIFY pinEnabledStatusChanged)
    Q_PROPERTY(bool isPinReady READ isPinReady NOTIFY isPinReadyChanged)
    Q_PROPERTY(bool isPinEnabled READ isPinEnabled NOTIFY isPinEnabledChanged)
    Q_PROPERTY(bool isRadioEnabled READ isRadioEnabled NOTIFY isRadioEnabledChanged)
    Q_PROPERTY(int networkRegistrationStatus READ networkRegistrationStatus NOTIFY networkRegistrationStatusChanged)
    Q_PROPERTY(bool isRoaming READ isRoaming NOTIFY networkRegistrationStatusChanged)
    Q_PROPERTY(int networkSelectionMode READ networkSelectionMode NOTIFY networkSelectionModeChanged)
    Q_PROPERTY(int networkTechnologySelectionMode READ networkTechnologySelectionMode NOTIFY
                   networkTechnologySelectionModeChanged)
    Q_PROPERTY(int networkTechnology READ networkTechnology NOTIFY networkTechnologyChanged)
    Q_PROPERTY(QString techLabel READ techLabel NOTIFY techLabelChanged)
    Q_PROPERTY(int signalLevel READ signalLevel NOTIFY signalLevelChanged)
    Q_PROPERTY(QString signalLevelImage READ signalLevelImage NOTIFY signalLevelChanged)
    Q_PROPERTY(QString carrierName READ carrierName NOTIFY carrierNameChanged)
    Q_PROPERTY(QString imsi READ imsi NOTIFY imsiChanged)
    Q_PROPERTY(QString info READ info NOTIFY infoChanged)
    Q_PROPERTY(QString manufacAndModel READ manufacAndModel NOTIFY manufacAndModelChanged)
    Q_PROPERTY(QVariantMap infoDict READ infoDict NOTIFY infoDictChanged)
    Q_PROPERTY(QString statusMsg READ statusMsg NOTIFY statusMsgChanged)
    Q_PROPERTY(bool expectedDisconnection READ expectedDisconnection WRITE setExpectedDisconnection NOTIFY
                   expectedDisconnectionChanged)
    Q_PROPERTY(int lastConnectionStatus READ lastConnectionStatus NOTIFY lastConnectionStatusChanged)
    Q_PROPERTY(bool isResponding READ isResponding NOTIFY isRespondingChanged)
    Q_PROPERTY(bool isPrepaid READ isPrepaid NOTIFY isPrepaidChanged)
    Q_PROPERTY(QString currentZone READ currentZone NOTIFY currentZoneChanged)
    Q_PROPERTY(bool isHomeZone READ isHomeZone NOTIFY isHomeZoneChanged)
    Q_PROPERTY(int multizoneEnabled READ multizoneEnabled)
    Q_PROPERTY(bool shouldUseGSM7USSD READ shouldUseGSM7USSD)
    Q_PROPERTY(int ussdWriteEncoding READ ussdWriteEncoding)

  public:
    // Keys of a device-table entry.
    static inline const char* const kKVClass = "class";
    static inline const char* const kKVName = "name";
    static inline const char* const kKVAutoselect = "autoselect";
    static inline const char* const kKVPorts = "ports";
    static inline const char* const kKVPortRole = "role";
    static inline const char* const kKVPortMatches = "matchs";
    static inline const char* const kKVSetupAT = "setupAT";
    static inline const char* const kKVIOClass = "IOClass";

    // pinStatus.
    static constexpr int kPinStatusUnknown = pn::SimProcedures::kPinStatusUnknown;
    static constexpr int kPinStatusSimPin = pn::SimProcedures::kPinStatusSimPin;
    static constexpr int kPinStatusSimPuk = pn::SimProcedures::kPinStatusSimPuk;
    static constexpr int kPinStatusReady = pn::SimProcedures::kPinStatusReady;
    static constexpr int kPinStatusNetworkPin = pn::SimProcedures::kPinStatusNetworkPin;
    static constexpr int kPinStatusSimFailure = pn::SimProcedures::kPinStatusSimFailure;
    // pinEnabledStatus.
    static constexpr int kPinLockUnknown = pn::SimProcedures::kPinLockUnknown;
    static constexpr int kPinLockOn = pn::SimProcedures::kPinLockOn;
    static constexpr int kPinLockOff = pn::SimProcedures::kPinLockOff;
    // networkRegistrationStatus.
    static constexpr int kRegistrationUndetermined = pn::RegistrationWatch::kRegistrationUndetermined;
    static constexpr int kRegistrationHome = pn::RegistrationWatch::kRegistrationHome;
    static constexpr int kRegistrationSearching = pn::RegistrationWatch::kRegistrationSearching;
    static constexpr int kRegistrationNone = pn::RegistrationWatch::kRegistrationNone;
    static constexpr int kRegistrationRoaming = pn::RegistrationWatch::kRegistrationRoaming;

    // The technology toast's id.
    static inline const QString kNetTechChangedToastId = QStringLiteral("NetTechChanged");

    // User defaults.
    static inline const char* const kDebugFakeRoaming = pn::RegistrationWatch::kDebugFakeRoaming;
    static inline const char* const kDebugFakePrepay = "debug.fake.prepay";
    static inline const char* const kLastSignalStrength = pn::RegistrationWatch::kLastSignalStrength;
    static inline const char* const kLastNetworkTechnology = pn::RegistrationWatch::kLastNetworkTechnology;

    // The operator whose name is known without asking for it.
    static constexpr int PN_NORVANE_ID = pn::RegistrationWatch::kNorvaneOperatorID;
    static inline const QString KV_NORVANE_CARRIER_NAME = pn::RegistrationWatch::kNorvaneCarrierName;

    // The maintenance cycle.
    static constexpr platform::Duration kMaintenanceInterval = pn::RegistrationWatch::kMaintenanceInterval;
    // Updates in a row that the modem leaves unanswered before it counts as not responding.
    static constexpr int kSilentUpdatesBeforeNotResponding = pn::RegistrationWatch::kSilentUpdatesBeforeNotResponding;
    // The turn-on's reads of a slow SIM, and the pause after each that still reads nothing.
    static constexpr int kTurnOnPinReads = 4;
    static constexpr platform::Duration kSlowSimPause{2000};
    // The PIN-lock query's attempts and the pause between them.
    static constexpr int kPinLockAttempts = pn::SimProcedures::kPinLockAttempts;
    static constexpr platform::Duration kPinLockRetryPause = pn::SimProcedures::kPinLockRetryPause;
    // After the radio-off command, the radio state is read again this much later.
    static constexpr platform::Duration kRadioOffRecheckDelay = pn::RegistrationWatch::kRadioOffRecheckDelay;

    // Who a hardware object belongs to, before any device exists for it.
    struct Identity {
        std::int64_t vendorID = 0;  // 0 when the object and its parents have none
        std::int64_t productID = 0;
        QString rootPath;  // empty when it can't be had
        QString calloutDevice;
    };
    static Identity identityOf(const platform::HwObjectPtr& object);
    // The USB device above the object, or none.
    static platform::HwObjectPtr findDeviceRootOf(const platform::HwObjectPtr& object);
    // The USB device's path, or the object's own when it has no USB device.
    static QString rootPathforObject(const platform::HwObjectPtr& object);

    // The device for the first port object of a modem, with its table entry.
    KVWWANDevice(const platform::HwObjectPtr& object, plist::Dictionary configuration,
                 KVWWANDeviceServices services);
    // Stops the maintenance cycle and closes the ports.
    ~KVWWANDevice() override;

    // ---- Ports ----
    // Makes the port for the object (by the first port description whose
    // "matchs" it meets) and adds it; true when the device now has all its
    // required ports. False also when no description matches.
    bool addPort(const platform::HwObjectPtr& object);
    // The device breaks apart whatever port goes: it loses its control and
    // data port, which are closed. Always true: the device is to be dropped.
    bool removePort(const platform::HwObjectPtr& object);
    bool hasAllRequiredPorts() const { return controlPort_ != nullptr && dataPort_ != nullptr; }

    const std::vector<std::shared_ptr<KVDevicePort>>& ports() const { return ports_; }
    KVDevicePort* dataPort() const { return dataPort_.get(); }
    KVModemPort* controlPort() const { return controlPort_.get(); }

    const QString& rootPath() const { return rootPath_; }
    qint64 vendorID() const { return vendorID_; }
    qint64 productID() const { return productID_; }
    bool isAutoSelectable() const { return isAutoSelectable_; }
    const plist::Dictionary& configuration() const { return config_; }

    // ---- Device control ----
    // Opens the control port and runs setupDevicePort(); false (the port
    // closed again) when there is no control port or either step fails.
    bool activateDeviceControl();
    // The entry's "setupAT" commands in order (answers ignored), the radio-on
    // command and a PIN read; true.
    virtual bool setupDevicePort();
    bool deactivateDeviceControl();
    // The control port exists and is open.
    bool isOpen() const;
    // Sleep: the port's commands stop, then it closes. Wake: it opens again.
    // wake2() is the wake of a port that stayed open.
    void hibernate();
    void wake();
    void wake2();

    // ---- Radio ----
    void sendEnableRadioCommand();
    void sendDisableRadioCommand();
    void updateRadioStatus();
    void restartNetworkRegistrationStatus();
    // Radio on, then up to four PIN reads two seconds apart while the SIM
    // reads nothing or failure; a SIM that still fails gets the SIM-failure
    // alert and the radio goes off, otherwise the radio-on command is sent
    // once more. Runs as scheduled steps; `done` (if any) gets true when the
    // SIM answered, false on SIM failure or when the modem went away.
    void turnOnDevice(std::function<void(bool)> done = {});
    // Traffic alert notice, disconnection, radio off, "TurningOffDevice".
    void turnOffDevice();

    // ---- SIM ----
    void updateDeviceStatus() { updatePinStatus(); }
    void updatePinStatus();
    // Up to three queries half a second apart, as scheduled steps; `done`
    // (if any) gets whether one of them answered.
    void updatePinEnabledStatus(std::function<void(bool)> done = {});
    // Each answers the PIN state for the dialogs: 10 PIN wanted (a wrong PIN),
    // 20 PUK wanted, 30 ready, or the state the SIM reads after the command.
    int sendPin(const QString& pin);
    int sendPuk(const QString& puk, const QString& newPin);
    int sendEnablePinCode(const QString& pin);
    int sendDisablePinCode(const QString& pin);
    int sendChangeOldPinCommand(const QString& oldPin, const QString& newPin);
    // Hook run when the SIM becomes ready; true.
    virtual bool updateAfterPinProperties();

    // ---- Network state ----
    // The cached IMSI, else the one read now (and cached); empty when none.
    QString getTheImsi();
    // The raw answer to "AT+CIMI", or none.
    std::optional<QString> sendGetIMSICommand();
    void updateSignalLevel();
    // Operator selection mode, technology and operator name; 0 when read, -1 otherwise.
    int updateNetworkinfo();
    void updateNetworkRegistrationStatusInitialized(int previousTechnology);
    void updateNetworkRegistrationStatus();
    // Circuit, packet and LTE registration answers (none when the query
    // failed or, for LTE, was not asked). The LTE state comes from the
    // "+CEREG" answer or else from the last "+CEREG" report mixed into any of
    // the answers; any domain registered makes the modem registered.
    void updateForNetworkRegistration(const std::optional<QString>& registration,
                                      const std::optional<QString>& basicRegistration,
                                      const std::optional<QString>& epsRegistration = std::nullopt);
    void displayRegisteredNotification();
    void updateDeviceInfo();
    QString buildDeviceInfoString(const QVariantMap& infoDict);
    void updateTechlabel();
    void setTheCarrierName(const QString& name);
    void setTheNetworkTechnologySelectionMode(int mode);
    bool isAttached() const;

    // Registration state code of an answer ("+CREG" first, else "+CGREG"); none when neither reads.
    static std::optional<int> parseNetworkRegistrationResponse(const QString& response);
    static std::optional<pn::answers::OperatorSelection> parseNetworkInfoReponse(const QString& response);
    // The rssi of a "+CSQ" answer; negative when it can't be read.
    static int parseSignalLevelResponse(const QString& response);
    static int normalizeSignalLevel(int rssi);

    // Vendor points: technology decoding, preferences and service domain.
    // The technology code of an operator answer's access technology: with a
    // family decoder, that decoder run through the control port (the very
    // decoding the update cycle runs); otherwise the standard decoding.
    virtual int decodeNetworkTechnology(int accessTechnology) const;
    // The family's technology decoders, handed to each update: they run on
    // the port's worker and so must not reach back into the device. None in
    // this class.
    virtual KVUpdateDeviceCommand::DecoderFactory technologyDecoders() const { return {}; }
    // The decoder for a raw access technology, or none.
    std::shared_ptr<KVDecodeTechnologyCommand> commandForDecodeTechnology(int accessTechnology) const;
    virtual int sendchangeNetworkTechnologySelectionMode(int mode);
    virtual int updateTechSelectionMode();
    virtual bool supportsNetworkTechnologySelectionMode(int mode) const;
    virtual bool setDomainMode(int mode);
    virtual bool isMultiZoneCapable() const { return false; }

    // ---- Maintenance cycle ----
    // updateDevice() now and every kMaintenanceInterval until stopped.
    void startMaintenanceCycle();
    void stopMaintenanceCycle();
    bool isMaintenanceCycleRunning() const { return registration_->isMaintenanceCycleRunning(); }
    // One cycle: with the port open, the radio on and the SIM ready, queues
    // one update unless the previous one is still pending; with the radio
    // off, reads the radio state; otherwise nothing.
    void updateDevice();
    void deviceUpdateFinished(const KVDeviceUpdate& update);
    int updateStep() const { return registration_->updateStep(); }
    // An update is queued or running on the port.
    bool isUpdatePending() const;

    // ---- Connection ----
    // A started connection that has not been seen connecting this long after
    // its start has failed.
    static constexpr platform::Duration kConnectingDeadline{30000};
    // Once seen connecting, an attempt is waited for this long in all: the
    // daemon's own chat and negotiation limits end it well before.
    static constexpr platform::Duration kConnectAttemptLimit{180000};
    // The longest disconnectAndTurnOff waits for the link to read disconnected.
    static constexpr platform::Duration kTurnOffDisconnectLimit{30000};

    // A connection attempt is under way: from an accepted connectToProfile
    // until its one callback.
    bool isConnectionAttemptRunning() const { return dialup_.isRunning(); }
    // The disconnection is expected; stops the connection. An attempt under
    // way ends now with its failure callback, whatever the link reads yet.
    virtual void disconnectStop();
    // The dial-up service of the data port, by its user-visible name, and
    // the service of a BSD name, by its identifier, in the current set of the
    // network configuration; none when there is none.
    std::optional<QString> serviceName() const;
    std::optional<QString> serviceIDForBSDPort(const QString& bsdName) const;
    // Makes the connection of the BSD name's dial-up service, once per
    // device; false when the service or the connection can't be had.
    bool createNetworkConnectionForInterface(const QString& bsdName);
    // The connection object stays for the life of the device.
    void removeNetworkConnection() {}
    virtual bool startLinkMonitoring();
    virtual void stopLinkMonitoring() { removeNetworkConnection(); }
    // Takes up the link an earlier run left up on the data port's dial-up
    // service (a killed run's daemon keeps running): the device then reads
    // connected, and its session counts the link's traffic from now. A
    // daemon left without its link up is stopped. True when a link was taken
    // up. On the main thread, before the device is offered to anyone.
    bool adoptLeftLink();
    // Has the helper tool write the dial-up service from the tool's request;
    // true when the tool did. Otherwise startRefusal() says why.
    virtual bool configureServiceWithParameters(const plist::Dictionary& request);
    // Why the last connectToProfile answered -1, as the user is told: the
    // helper tool's failure (HelperToolError.h); none for any other refusal,
    // when the tool did its part, or when its failure needs no telling (a
    // dismissed dialog). Each connectToProfile forgets the one before.
    const std::optional<Error>& startRefusal() const { return startRefusal_; }
    void forgetStartRefusal() { startRefusal_.reset(); }

    // A profile made ready for a connection, for the PPP and the NDIS road
    // alike: "device" removed, the typed password when the profile asks for
    // one, "bsdPort" and "forcePrimary" set (what the callbacks receive), and
    // the helper's request with the password decoded once.
    struct PreparedConnection {
        QVariantMap request;
        plist::Dictionary toolRequest;
        std::optional<QString> typedPassword;
    };
    // None (logged) when the user gave no password, the device has no data
    // interface, or a value would break the dial-up configuration.
    std::optional<PreparedConnection> prepareConnection(QVariantMap request, KVDeviceConnectionDelegate* delegate);

    // ---- Link ----
    // Keeps the connection and follows its status.
    void setConnectionRef(std::shared_ptr<platform::NetConnection> connection);
    const std::shared_ptr<platform::NetConnection>& getConnectionRef() const { return connectionRef_; }
    // The link state from the system connection; the NDIS device reads its
    // network interface instead.
    virtual void updateLinkStatus();
    void notifyConnectionStatus() { updateLinkStatus(); }
    // Whether the modem dials through the NDIS library rather than PPP.
    virtual bool isNDIS() const { return false; }
    bool usesPPPD() const;

    // ---- State ----
    int pinStatus() const { return sim_->pinStatus(); }
    int pinEnabledStatus() const { return sim_->pinEnabledStatus(); }
    bool isPinReady() const { return sim_->isPinReady(); }
    bool isPinEnabled() const { return sim_->isPinEnabled(); }
    bool isRadioEnabled() const { return registration_->isRadioEnabled(); }
    int networkRegistrationStatus() const { return registration_->networkRegistrationStatus(); }
    int networkSelectionMode() const { return registration_->networkSelectionMode(); }
    int networkTechnologySelectionMode() const { return registration_->networkTechnologySelectionMode(); }
    int networkTechnology() const { return registration_->networkTechnology(); }
    int lastNetworkTechnologyRegistered() const { return registration_->lastNetworkTechnologyRegistered(); }
    QString techLabel() const { return registration_->techLabel(); }
    int signalLevel() const { return registration_->signalLevel(); }
    QString signalLevelImage() const { return registration_->signalLevelImage(); }
    QString carrierName() const { return registration_->carrierName(); }
    QString imsi() const { return registration_->imsi(); }
    QString info() const { return registration_->info(); }
    QString manufacAndModel() const { return registration_->manufacAndModel(); }
    QVariantMap infoDict() const { return registration_->infoDict(); }
    QString statusMsg() const { return statusMsg_; }
    bool expectedDisconnection() const { return expectedDisconnection_; }
    void setExpectedDisconnection(bool expected);
    int lastConnectionStatus() const { return lastConnectionStatus_; }
    // False once the modem has left kSilentUpdatesBeforeNotResponding updates in a row unanswered.
    bool isResponding() const { return registration_->isResponding(); }

    // ---- SIM services ----
    // Asynchronous requests end on the main thread; each handler is called
    // exactly once, also when the request could not be sent.
    // The decoded USSD answer; none when the network gave no text or the request failed.
    using USSDAnswerHandler = pn::MessagingService::USSDAnswerHandler;
    // The answer text of an operator USSD service (empty when none).
    using USSDTextHandler = pn::MessagingService::USSDTextHandler;
    // The caller's user info plus "errorCode" (true when it worked) and "response".
    using CommandResultHandler = pn::MessagingService::CommandResultHandler;
    // The finished scan and its operators (none when the answer held no list).
    using CarrierSearchHandler = pn::SimServices::CarrierSearchHandler;

    // Zone codes of the contract test.
    static constexpr int kContractZoneUK = pn::SimServices::kContractZoneUK;
    static constexpr int kContractZoneDE = pn::SimServices::kContractZoneDE;
    static constexpr int kContractZoneDAX = pn::SimServices::kContractZoneDAX;
    static inline const QString kMatchImsiMethodPrefix = pn::SimServices::kMatchImsiMethodPrefix;
    // The UK contract test waits this long after selecting each file.
    static constexpr platform::Duration kContractFilePause = pn::SimServices::kContractFilePause;
    // The German contract test asks for the IMSI at most this often, a second apart.
    static constexpr int kContractImsiAttempts = pn::SimServices::kContractImsiAttempts;
    static constexpr platform::Duration kContractImsiPause = pn::SimServices::kContractImsiPause;
    // The text a USSD answer becomes when its decoding gives nothing.
    static inline const QString kUSSDDecodingErrorAnswer = pn::MessagingService::kUSSDDecodingErrorAnswer;
    // USSD write encodings: the code as text, or packed GSM 7-bit hexadecimal.
    static constexpr int kUSSDWriteText = pn::MessagingService::kUSSDWriteText;
    static constexpr int kUSSDWritePacked = pn::MessagingService::kUSSDWritePacked;
    static constexpr int kUSSDWriteUcs2 = pn::MessagingService::kUSSDWriteUcs2;

    // Sets the prepaid flag by the zone's rule: kContractZoneUK, kContractZoneDE
    // (with the regional prepay method), kContractZoneDAX; other codes change nothing.
    void updateContractInfo(int zone, const QString& method);
    void updateDAXContractInfo();
    void updateUKContractInfo();
    void updateDEContractInfoWithmethod(const QString& method);
    // The data of a SIM file read with generic access (select, then read,
    // both APDUs as hexadecimal), as hexadecimal; none when either step fails.
    std::optional<QString> readSimFile(const QString& selectApdu, const QString& readApdu);
    // The own number from the SIM's number file ("+" in front when
    // international); empty when the file can't be read or holds none; none
    // when the SIM refuses the file.
    std::optional<QString> readMSISDNFromSIM();
    // Logs whether the group identifier says prepaid; changes nothing.
    void isCRPrepayPostpay();
    bool isMultiZoneEnabledSim();
    // Reads the zone record and applies it.
    void updateCurrentZone();
    // SIM phonebook selected and the character set switched to UCS2 (the one
    // in force is kept); false when either fails. endContactImport() puts the
    // kept character set back.
    bool initDeviceForContactImport();
    bool endContactImport();
    // The ICCID as stored (hexadecimal, digits pairwise swapped), or none.
    std::optional<QString> getUICCNumber();
    // {"min": first index, "max": last index}; none when the query fails. A
    // phonebook without room reads max below min.
    std::optional<QVariantMap> getSIMContacts();
    // The raw "+CPBR:" lines of the index range, or none on failure.
    std::optional<QString> getSIMContact(int first, int last);
    void initializeSMSDevice();
    // SIM storage for reading, writing and receiving; false (logged) when it
    // fails, and the caller tries again later.
    bool initializeSIMMemory();
    // Sends the code (packed once the modem has refused a text request).
    // False, with the reason, when the code may not be sent; the handler then
    // gets none.
    bool sendUSSD(const QString& code, USSDAnswerHandler handler, Error* error = nullptr);
    // Queues the PDU (hexadecimal, service-centre part first); false, with the
    // reason, when it is refused, and the handler then gets a failure.
    bool sendPDU(const QString& pdu, CommandResultHandler handler = {}, QVariantMap userInfo = {},
                 Error* error = nullptr);
    // The PDUs of the stored messages (unread, then read ones) in listing
    // order. The messages whose PDUs were taken are deleted by index once the
    // PDUs are handed over: to `handOver` when given, and only when it
    // answers true. Anything the listing did not yield whole stays stored.
    // Runs on the SMS worker and waits.
    QStringList readPDUS();
    QStringList readPDUS(const std::function<bool(const QStringList& pdus)>& handOver);
    // Automatic selection without a carrier, else manual ("numericId", "technology").
    bool sendchangeToCarrierCommand(const std::optional<QVariantMap>& carrier, Error* error = nullptr);
    void searchCarriersWhenFinishedSendSelector(CarrierSearchHandler handler);
    // Operator USSD services.
    void requestMobilityPlanSessionKey(USSDTextHandler handler);
    void activateMobilityPlanSession(USSDTextHandler handler);
    void requestMobilityPlanSessionStatus(USSDTextHandler handler);
    void requestBalanceServiceCZ(USSDTextHandler handler);
    bool requestRechargeServiceCZ(const QString& voucher, USSDTextHandler handler, Error* error = nullptr);
    // The text of an operator USSD answer: UCS2 decoded for coding 72, as
    // given otherwise; empty without text.
    static QString parseMobilityPlanResponse(const QString& response);

    bool isPrepaid() const { return simServices_->isPrepaid(); }
    QString currentZone() const { return simServices_->currentZone(); }
    bool isHomeZone() const { return simServices_->isHomeZone(); }
    // -1 until the SIM was asked, then its cached answer (0 or 1).
    int multizoneEnabled() const { return simServices_->multizoneEnabled(); }
    bool shouldUseGSM7USSD() const { return messaging_->shouldUseGSM7USSD(); }
    int ussdWriteEncoding() const { return messaging_->ussdWriteEncoding(); }
    std::optional<int> lastUssdStatus() const { return messaging_->lastUssdStatus(); }

    // KVNetworkDevice. 1 when the attempt started (exactly one callback
    // follows on the main thread), -1 when it failed at once: no password
    // given for a profile that asks for one, no data port, a request the
    // tool must not be given, the tool failed, no connection to be had, or
    // another attempt of this device still running (it is refused rather
    // than queued: the tool would rewrite the service under the running
    // daemon, and the one connection can't start twice).
    std::int32_t connectToProfile(QVariantMap request, KVDeviceConnectionDelegate* delegate,
                                  bool iterate) override;
    bool containsInterfaceNamed(const QString& interfaceName) const override;
    // Expected disconnection; stops a connected link and answers the stop's
    // result; true without stopping when not connected.
    bool disconnect() override;
    QString name() const override { return name_; }
    void setName(const QString& name) override;
    QString technology() const override { return KVWWANTechnology; }
    QString deviceFile() const override;
    QString interfaceName() const override;
    bool hasActiveLink() const override { return hasActiveLink_; }
    KVDataSession* dataSession() const override { return dataSession_; }
    bool hasValidAddress() const override { return true; }
    bool isRoaming() const override { return registration_->isRoaming(); }

  signals:
    void pinStatusChanged();
    void pinEnabledStatusChanged();
    void isPinReadyChanged();
    void isPinEnabledChanged();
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
    void statusMsgChanged();
    void expectedDisconnectionChanged();
    void lastConnectionStatusChanged();
    void isRespondingChanged();
    void isPrepaidChanged();
    void currentZoneChanged();
    void isHomeZoneChanged();

  protected:
    // The port for the object, or none when no port description matches it.
    virtual std::shared_ptr<KVDevicePort> createPortForObject(const platform::HwObjectPtr& object);
    virtual void addPort(std::shared_ptr<KVDevicePort> port, const QString& role);
    virtual void removePort(const std::shared_ptr<KVDevicePort>& port, const QString& role);

    // Runs the command on the control port and waits for it; false without
    // an open port.
    bool execute(const std::shared_ptr<KVATCommand>& command);
    // Queues the command with its completion, on the main thread; without an
    // open port the completion comes at once as a failure.
    void executeAsyncCommand(const std::shared_ptr<KVATCommand>& command,
                             std::function<void(KVATCommand&, const QVariantMap&)> completion);
    // The SIM's multi-zone answer, asked once and cached.
    virtual bool isMultiZoneEnabled();
    // A null value (not read) only clears the home zone.
    virtual void updateCurrentZone(const QString& zoneRaw, const QString& flags);
    // As disconnect(), and after a stop `done` gets the stop's result once the
    // link reads disconnected, or false when it still does not after
    // kTurnOffDisconnectLimit; without a stop it gets true at once.
    virtual void disconnectAndTurnOff(std::function<void(bool)> done);

    KVWWANDeviceServices& services() { return services_; }
    // The connection status (0 disconnected, 2 connected...) and the link, as
    // a subclass that follows its link itself finds them.
    void setLinkState(int status, bool active);
    // A data port that is a network interface has no PPP daemon to report
    // its link: the link is up (connected) while the interface is up and has
    // its carrier, read now and then every kInterfaceLinkCheckInterval until
    // stopped; each reading goes through the virtual updateLinkStatus().
    static constexpr platform::Duration kInterfaceLinkCheckInterval{1000};
    void startFollowingInterfaceLink();
    void stopFollowingInterfaceLink();
    void updateLinkFromInterface();
    // The dial-up attempt both roads run (one at a time per device), and
    // what the device does as one ends, before its callback: a PPP link that
    // came up is no longer expected to go down.
    pn::DialupAttempt& dialupAttempt() { return dialup_; }
    virtual void dialupAttemptEnded(bool succeeded);
    // The one callback an ended attempt owes its delegate (if any).
    static void reportConnectionOutcome(KVDeviceConnectionDelegate* delegate, const QVariantMap& request,
                                        bool iterate, bool succeeded,
                                        const std::optional<Error>& error = std::nullopt);
    QString localized(const QString& key) const;
    // The localised text, or empty when the tables lack the key.
    QString localizedOrEmpty(const QString& key) const;

  private:
    template <class T>
    void change(T& field, T value, void (KVWWANDevice::*signal)()) {
        if (field == value) return;
        field = std::move(value);
        emit(this->*signal)();
    }

    // Wires the collaborators to the device: their changes become the device's signals.
    void forwardCollaboratorSignals();
    void turnOnStep(int attempt, std::function<void(bool)> done);

    // ---- Connection ----
    struct TurnOffWait {
        std::function<void(bool)> done;
        bool stopResult = false;
        platform::TimerId limitTimer = 0;
    };
    void connectionStatusChanged(platform::NetConnectionStatus status);
    void finishTurnOffWait(bool result);
    // The control port as the channel takes it, from any thread.
    std::shared_ptr<KVModemPort> sharedControlPort() const;

    KVWWANDeviceServices services_;
    QString name_;
    QString rootPath_;
    qint64 vendorID_ = 0;
    qint64 productID_ = 0;
    plist::Dictionary config_;
    bool isAutoSelectable_ = false;
    std::vector<std::shared_ptr<KVDevicePort>> ports_;
    std::shared_ptr<KVDevicePort> dataPort_;
    // Changed on the main thread only, under the mutex, as the channel reads
    // it from the SMS worker too.
    std::shared_ptr<KVModemPort> controlPort_;
    mutable std::mutex controlPortMutex_;

    // The device's capabilities, each with its own state. Children of the
    // device (they move to the main thread with it); the channel they share
    // reaches whatever control port the device has at the time.
    pn::CommandChannel channel_;
    pn::SimProcedures* sim_ = nullptr;
    pn::RegistrationWatch* registration_ = nullptr;
    pn::SimServices* simServices_ = nullptr;
    pn::MessagingService* messaging_ = nullptr;

    QString statusMsg_;
    bool expectedDisconnection_ = false;

    std::shared_ptr<platform::NetConnection> connectionRef_;
    int lastConnectionStatus_ = -1;
    bool hasActiveLink_ = false;
    pn::PppDialupLink pppLink_{[this]() -> const std::shared_ptr<platform::NetConnection>& { return connectionRef_; }};
    pn::DialupAttempt dialup_{services_.scheduler};
    std::optional<TurnOffWait> turnOffWait_;
    std::optional<Error> startRefusal_;
    platform::TimerId interfaceLinkTimer_ = 0;
    KVDataSession* dataSession_ = nullptr;  // a child: it moves to the main thread with the device

    // Scheduled steps of an earlier turn-on end when a new one starts.
    int turnOnGeneration_ = 0;
};
