/*
 * Follows one network device at a time and turns its link and address changes, together with
 * notifications, into alerts, toasts, hotspot logins and connection attempts. The network
 * manager's signals lead to updateMonitorizedDevice, which picks a candidate and hands a changed
 * one to monitorDevice; the device used for the accounting is derived from that choice. In the gb
 * subzone the choice can wait for a Wi-Fi scan, whose flags, retry timer and round number are
 * shared by starting, finishing and cancelling it. As the manager's delegate the controller also
 * decides whether a newly found device may replace the current one.
 */
#include "PultaroApp/shell/KVNetworkController.h"

#include <signal.h>

#include "PultaroApp/connection/wifi/KVWIFIDevice.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceControls.h"
#include "PultaroApp/connection/wifi/KVWirelessProfileXML.h"
#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/preferences/connections/TechnologyPriority.h"
#include "PultaroApp/services/contracts/KVNimbusManager.h"
#include "PultaroApp/shell/KVWWANControllerInterface.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {

// The returned array lives until the end of the full expression, so its constData() can be a log
// argument but must not be stored.
QByteArray utf8Bytes(const QString& text) { return text.toUtf8(); }

QString technologyOf(const KVNetworkDevice* device) { return device ? device->technology() : QStringLiteral("none"); }

}  // namespace

// The current modem as the regional manager asks about it.
class KVNetworkController::ModemInfo final : public WwanDeviceInfo {
  public:
    // Holds the controller and not the modem, so each question is answered by the modem in use at
    // that moment. Without one the name is empty and the prepaid answer is false.
    explicit ModemInfo(const KVNetworkController& controller) : controller_(controller) {}
    QString name() const override {
        const KVWWANDevice* modem = controller_.wwanModem();
        return modem ? modem->name() : QString();
    }
    bool isPrepaid() const override {
        const KVWWANDevice* modem = controller_.wwanModem();
        return modem && modem->isPrepaid();
    }

  private:
    const KVNetworkController& controller_;
};

KVNetworkController::KVNetworkController(Services services, KVDeviceManager& devices, KVNetworkManager& networks,
                                         KVWWANControllerInterface* wwanController, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      deviceManager_(devices),
      networkManager_(networks),
      wwanController_(wwanController),
      modemInfo_(std::make_unique<ModemInfo>(*this)) {
    KVNetworkManager& manager = networkManager();
    manager.setDelegate(this);
    connect(&manager, &KVNetworkManager::wwanDeviceChanged, this, [this] {
        if (const KVNetworkDevice* modem = networkManager().wwanDevice().get())
            LC_LOG_INFO("Modem in use: %s (%s)", utf8Bytes(modem->name()).constData(), utf8Bytes(modem->deviceFile()).constData());
        else
            LC_LOG_INFO("No modem in use");
        updateMonitorizedDevice();
        emit wwanDeviceChanged();
    });
    connect(&manager, &KVNetworkManager::wifiDeviceChanged, this, [this] {
        // The running search belongs to the former device and goes first. The update below may
        // then begin a new search, which already carries the next round number.
        cancelSearchWiFiDefaultUK();
        updateMonitorizedDevice();
        importWifiProfiles();
        setDefaultInterfacePriorities();
        emit wifiDeviceChanged();
    });
    connect(&manager, &KVNetworkManager::primaryDeviceChanged, this, [this] {
        LC_LOG_INFO("Monitorized device changed");
        // The login compares the Wi-Fi device with monitorized_, so the followed device has to be
        // brought up to date before it.
        updateMonitorizedDevice();
        loginHarbourzoneIfNeeded();
    });
    connect(&manager, &KVNetworkManager::connectingChanged, this, [this] {
        emit connectingChanged();
        emit disconnectingChanged();
    });
    connect(&manager, &KVNetworkManager::connectingTechnologyChanged, this, &KVNetworkController::connectingChanged);
    connect(&manager, &KVNetworkManager::lanDeviceChanged, this, [this] {
        // Without this a replaced cable device that still exists would go on raising alerts beside
        // its successor.
        disconnect(lanLinkConnection_);
        if (KVNetworkDevice* lan = networkManager().lanDevice().get())
            lanLinkConnection_ = connect(lan, &KVNetworkDevice::hasActiveLinkChanged, this, [this, lan] {
                // Only a link coming up is of interest; the same signal also reports the link
                // going down.
                if (lan->hasActiveLink()) showAlertsConnectivityIssue4();
            });
    });
    // Devices the manager already holds may have been announced before the connections above
    // existed, so the choice is made once by hand.
    updateMonitorizedDevice();
    // showNetworkingEvent sets this flag when the user suppresses its alert. Clearing it here
    // makes it last no longer than one controller.
    services_.defaults.set(kPNSkipWiFiWarning, plist::Value(false));

    services_.center.addObserver(this, kKOVANetworkingEvent, {},
                                 [this](const platform::Notification& note) { showNetworkingEvent(note); });
    services_.center.addObserver(this, KVConnectionCanceledByUserNotification, {},
                                 [this](const platform::Notification&) { connectionCancelled(); });
    services_.center.addObserver(this, KVSSIDChangedNotification, {},
                                 [this](const platform::Notification& note) { ssidChanged(note); });

    captiveNetworkMonitor_ = std::make_unique<KVProcessMonitor>(
        KVProcessMonitor::captiveNetworkProcessName(services_.defaults), services_.scheduler);
    captiveNetworkMonitor_->setOnDetection(
        [this](const QString& name, qint64 pid) { processMonitorDidDectectProcessWithName(name, pid); });
    // Comes last, so that the delegate, the signal handlers and the observers are in place for the
    // devices the monitoring finds.
    deviceManager().startHardwareMonitoring();
}

KVNetworkController::~KVNetworkController() {
    services_.center.removeObserver(this);
    // The retry callback holds a plain this and must be cancelled. The scan callbacks hold a
    // QPointer and find it null instead.
    services_.scheduler.cancel(ukScanRetry_);
    disconnect(powerConnection_);
    captiveNetworkMonitor_.reset();
    for (const auto& connection : monitoredConnections_) disconnect(connection);
    deviceManager_.stopHardwareMonitoring();
    // Another delegate may have been set in the meantime; that one is left in place.
    if (networkManager_.delegate() == this) networkManager_.setDelegate(nullptr);
}

// With no localizer set, the key itself becomes the text.
QString KVNetworkController::text(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

// Null not only without a modem but also when the WWAN device is of another class. Callers that
// need just the link or the roaming state therefore ask the manager's wwanDevice() directly.
KVWWANDevice* KVNetworkController::wwanModem() const {
    return dynamic_cast<KVWWANDevice*>(networkManager().wwanDevice().get());
}

// The object handed out belongs to the controller and stays the same across modem changes, while
// its answers follow the current modem. Null means that there is none now.
WwanDeviceInfo* KVNetworkController::wwanDevice() const { return wwanModem() ? modemInfo_.get() : nullptr; }

// ---- The monitored device ----

void KVNetworkController::updateMonitorizedDevice() {
    // Candidates in falling order: the primary device, in gb the default from defaultDeviceForUK,
    // then the modem. For example, in gb with no primary device and Wi-Fi active, the middle step
    // starts a scan and returns null, so the modem is followed until the scan answers.
    KVNetworkManager& manager = networkManager();
    KVNetworkDevice* candidate = manager.primaryDevice();
    if (!candidate && services_.subzone == QLatin1String("gb")) candidate = defaultDeviceForUK();
    if (!candidate) candidate = manager.wwanDevice().get();
    LC_LOG_VERBOSE("Current Device es %s", utf8Bytes(technologyOf(monitorized_)).constData());
    LC_LOG_VERBOSE("newDevice es %s", utf8Bytes(technologyOf(candidate)).constData());
    if (candidate == monitorized_) {
        // The followed device stays (a cable, say) while the modem or the
        // Wi-Fi device behind the accounting may have come or gone.
        followForExpenses(candidate);
        return;
    }
    monitorDevice(candidate);
}

void KVNetworkController::monitorDevice(KVNetworkDevice* candidate) {
    // The former device may live on; left connected, its signals would trigger address checks on
    // the new one.
    for (const auto& connection : monitoredConnections_) disconnect(connection);
    monitoredConnections_.clear();
    monitorized_ = candidate;
    if (candidate) {
        // The cable alert belongs to the cable's own link (observed with the
        // LAN device): a modem or Wi-Fi link coming up beside a plugged cable
        // is no news about the cable.
        monitoredConnections_.push_back(connect(candidate, &KVNetworkDevice::hasValidAddressChanged, this,
                                                [this] { warnIfLinkLacksAddress(); }));
        monitoredConnections_.push_back(connect(candidate, &KVNetworkDevice::hasActiveLinkChanged, this,
                                                [this] { warnIfLinkLacksAddress(); }));
        LC_LOG_INFO("Monitorized Device: %s", utf8Bytes(candidate->technology()).constData());
    }
    // Sent when monitorized_ and its connections are already new but before the accounting device
    // is settled, which has its own signal. Listeners must not expect both to have changed at this
    // point.
    emit monitorizedDeviceChanged();
    followForExpenses(candidate);
    // A device can be taken over with its link already up and no address. It would send no signal
    // for that, so the state is checked once here.
    warnIfLinkLacksAddress();
}

// The accounting goes to Wi-Fi only while Wi-Fi is the followed device, and otherwise to the
// modem. With a cable followed and a modem plugged in the result is the modem; with a cable alone
// it is null.
void KVNetworkController::followForExpenses(KVNetworkDevice* followed) {
    KVNetworkManager& manager = networkManager();
    KVNetworkDevice* forExpenses =
        followed && followed == manager.wifiDevice().get() ? followed : manager.wwanDevice().get();
    if (forExpenses == monitorizedForExpenses_) return;
    monitorizedForExpenses_ = forExpenses;
    emit monitorizedForExpensesDeviceChanged();
}

void KVNetworkController::orderChangedInterfaces() {
    const KVNetworkDevice* primary = networkManager().primaryDevice();
    // A primary device with a working link stays followed whatever the new order says.
    if (!primary || !primary->hasActiveLink()) updateMonitorizedDevice();
    // Called for the scan it may start; the returned device is not used. This reaches the case of
    // a primary device without a link, where updateMonitorizedDevice never gets as far as the UK
    // default.
    if (services_.subzone == QLatin1String("gb") && !(monitorized_ && monitorized_->hasActiveLink()))
        defaultDeviceForUK();
}

// ---- UK default device ----

KVNetworkDevice* KVNetworkController::defaultDeviceForUK() {
    // No default is picked in the middle of connecting or disconnecting; the caller then falls
    // back to the modem.
    if (isConnecting() || isDisconnecting()) return nullptr;
    KVNetworkManager& manager = networkManager();
    const KVNetworkManagerWiFi* wifi = manager.wifi();
    // With Wi-Fi active the answer comes later, through
    // wifiNetworksScanfininishedForDefaultProfile. Null only means that nothing is decided yet.
    if (wifi && wifi->isActiveAirport()) {
        if (searchingWiFiDefaultUK_) return nullptr;
        // A new search gets its full number of rescans after empty answers.
        reintentosDefaultDeviceForUK_ = 0;
        searchWiFiNetworks();
        return nullptr;
    }
    const QVariantList rows = manager.wwanAvailableNetworksOrdered();
    // Only the first row counts. If no device belongs to it, the modem is taken and the later rows
    // are not tried.
    if (!rows.isEmpty()) {
        if (const KVNetworkDevicePtr device = manager.deviceOfRequest(rows.first().toMap())) return device.get();
    }
    return manager.wwanDevice().get();
}

void KVNetworkController::searchWiFiNetworks() {
    KVNetworkManager& manager = networkManager();
    KVNetworkManagerWiFi* wifi = manager.wifi();
    // searchingWiFiDefaultUK_ marks this controller's own scan, whereas the manager's
    // searchingWiFi() below also covers scans begun elsewhere.
    if (!wifi || !wifi->isActiveAirport() || searchingWiFiDefaultUK_) return;
    // A direct call takes the place of a waiting retry, so there is at most one timer.
    services_.scheduler.cancel(ukScanRetry_);
    ukScanRetry_ = 0;
    if (manager.searchingWiFi()) {
        // Another scan runs: try again once it is likely over, a few times.
        if (ukBusyScanRetries_ >= kUKBusyScanRetries) {
            LC_LOG_INFO("Another Wi-Fi scan keeps running: no default device is looked for");
            // Giving up also clears the count, so a later call starts with all its retries again.
            ukBusyScanRetries_ = 0;
            return;
        }
        ++ukBusyScanRetries_;
        ukScanRetry_ = services_.scheduler.after(kUKScanRetryDelay, [this] {
            ukScanRetry_ = 0;
            searchWiFiNetworks();
        });
        return;
    }
    ukBusyScanRetries_ = 0;
    // Both flags are up before the scan begins, because the answer clears them and might arrive
    // within the call.
    manager.setSearchingWiFi(true);
    searchingWiFiDefaultUK_ = true;
    QPointer<KVNetworkController> self(this);
    // The round number makes late answers harmless to a newer search. A scan begun in round 4 and
    // cancelled answers when the round is 5; the numbers differ and its rows are dropped.
    wifi->scanForNetworks([self, round = ukSearchRound_](const QVariantList& rows) {
        if (self && self->ukSearchRound_ == round) self->wifiNetworksScanfininishedForDefaultProfile(rows);
    });
}

void KVNetworkController::cancelSearchWiFiDefaultUK() {
    services_.scheduler.cancel(ukScanRetry_);
    ukScanRetry_ = 0;
    ukBusyScanRetries_ = 0;
    ++ukSearchRound_;
    // The manager's flag is lowered only if this controller raised it. Otherwise a scan begun
    // elsewhere would be reported as over.
    if (!searchingWiFiDefaultUK_) return;
    // The device that scanned is gone with its answer.
    searchingWiFiDefaultUK_ = false;
    networkManager().setSearchingWiFi(false);
}

void KVNetworkController::wifiNetworksScanfininishedForDefaultProfile(const QVariantList& rows) {
    KVNetworkManager& manager = networkManager();
    KVNetworkManagerWiFi* wifi = manager.wifi();
    // An empty answer leads to another scan while both searching flags stay up, so no second
    // search can slip in. Were the limit 2, the first and second empty answers would each scan
    // again and the third would end the search.
    if (rows.isEmpty() && reintentosDefaultDeviceForUK_ < kUKEmptyScanRescans && wifi) {
        ++reintentosDefaultDeviceForUK_;
        QPointer<KVNetworkController> self(this);
        wifi->scanForNetworks([self, round = ukSearchRound_](const QVariantList& again) {
            if (self && self->ukSearchRound_ == round) self->wifiNetworksScanfininishedForDefaultProfile(again);
        });
        return;
    }
    // Lowered ahead of the early return below, so that a search without a result also ends and a
    // later one can begin.
    searchingWiFiDefaultUK_ = false;
    manager.setSearchingWiFi(false);
    const KVNetworkDevice* primary = manager.primaryDevice();
    // A primary device whose link came up during the scan takes precedence over what the scan
    // found.
    if (rows.isEmpty() || (primary && primary->hasActiveLink())) return;
    const QVariantList ordered = manager.wifiNetworksOrderedScanfininishedForDirectConnection(rows);
    KVNetworkDevice* candidate = nullptr;
    QString firstName;
    if (!ordered.isEmpty()) {
        const QVariantMap first = ordered.first().toMap();
        firstName = first.value(QStringLiteral("name")).toString();
        if (const KVNetworkDevicePtr device = manager.deviceOfRequest(first)) candidate = device.get();
    }
    // No network in the ordered list, or none with a known device, leaves the modem as the choice,
    // which may be null.
    if (!candidate) candidate = manager.wwanDevice().get();
    KVNetworkDevice* wifiDevice = manager.wifiDevice().get();
    // The result goes straight to monitorDevice. updateMonitorizedDevice would ask
    // defaultDeviceForUK again, and with Wi-Fi active that would start another scan instead of
    // using this one.
    if (candidate != monitorized_) monitorDevice(candidate);
    // The name is passed on only when Wi-Fi itself was chosen, since the first network may belong
    // to the modem.
    if (candidate && candidate == wifiDevice && !firstName.isEmpty())
        if (auto* controls = dynamic_cast<KVWIFIDeviceControls*>(wifiDevice)) controls->updatetothisSSID(firstName);
}

// ---- Operator Wi-Fi networks ----

void KVNetworkController::importWifiProfiles() {
    // Tried with each Wi-Fi device change until one import has run through. The early returns
    // leave the flag unset, which is what allows the next attempt.
    if (wifiImported_) return;
    KVNetworkManager& manager = networkManager();
    KVNetworkDevice* device = manager.wifiDevice().get();
    const KVNetworkManagerWiFi* wifi = manager.wifi();
    auto* controls = dynamic_cast<KVWIFIDeviceControls*>(device);
    if (!device || !wifi || !controls || !wifi->isWifiAvailable()) return;
    const std::optional<std::vector<KVWirelessProfile>> profiles =
        services_.wifiProfiles ? services_.wifiProfiles() : std::nullopt;
    // No list at all leaves the import open for later, while an empty list passes through the loop
    // and counts as done.
    if (!profiles) return;
    // An earlier attempt that stopped at the unreadable saved list has already connected to its
    // device's power changes. That connection is replaced, not doubled.
    disconnect(powerConnection_);
    powerConnection_ = controls->observePower(this, [this] { airportChanged(); });
    // Without the saved list an operator network could overwrite the user's
    // own entry of the same name: nothing is imported then, and the import
    // is tried again with the next Wi-Fi device.
    const std::optional<QStringList> saved = wifi->preferredNetworkSSIDs();
    if (!saved) {
        LC_LOG_WARN("The saved Wi-Fi networks can't be read: the operator's networks are not imported");
        return;
    }
    for (const KVWirelessProfile& profile : *profiles) {
        // The saved names are text, so the profile's SSID is compared in its display form.
        const QString ssid = displayTextOfSSID(profile.ssid);
        if (saved->contains(ssid) || ssid == QLatin1String(kNotImportedSSID)) continue;
        LC_LOG_INFO("importing %s", utf8Bytes(ssid).constData());
        // One refused profile does not stop the others, and the import still counts as done
        // afterwards.
        if (!controls->addPreferredProfile(profile, true)) LC_LOG_WARN("%s not imported", utf8Bytes(ssid).constData());
    }
    wifiImported_ = true;
}

void KVNetworkController::airportChanged() {
    // The list is reloaded only while the modem carries a link and Wi-Fi ranks above it, which is
    // when a Wi-Fi network would be preferred to the connection in use.
    if (wwanHasActiveLink() && networkManager().isWiFimorePriorityThanWWAN()) networkManager().reloadWiFiNetworks();
}

// ---- Hotspot login ----

void KVNetworkController::ssidChanged(const platform::Notification& note) {
    KVNetworkDevice* wifiDevice = networkManager().wifiDevice().get();
    if (!wifiDevice || monitorized_ != wifiDevice) return;
    // A notification without a sender is taken to concern the followed Wi-Fi device; one from
    // another object is ignored.
    if (note.sender.isValid() && note.sender.value<QObject*>() != wifiDevice) return;
    // A network chosen after a scan is not joined yet: nothing to log into.
    if (!wifiDevice->hasActiveLink()) return;
    // After a change of network the user sees every login error, including the one that
    // loginHarbourzoneIfNeeded keeps quiet.
    extendedLogin(false);
}

void KVNetworkController::loginHarbourzoneIfNeeded() {
    KVNetworkDevice* wifiDevice = networkManager().wifiDevice().get();
    if (wifiDevice && monitorized_ == wifiDevice) extendedLogin(true);
}

void KVNetworkController::extendedLogin(bool quietCode30) {
    auto* controls = dynamic_cast<KVWIFIDeviceControls*>(networkManager().wifiDevice().get());
    if (!controls) return;
    if (!(services_.cloudManager && services_.cloudManager())) {
        // Logged once per controller, because this point is reached again with each network or
        // device change.
        if (!noLoginManagerLogged_) LC_LOG_INFO("No hotspot login manager: the Wi-Fi networks are not logged into");
        noLoginManagerLogged_ = true;
        return;
    }
    // The IMSI is optional: without a modem, or with an empty value, the login is asked for with
    // none.
    const KVNetworkManagerModem* modem = networkManager().wwanModem();
    const std::optional<QString> imsi =
        modem && !modem->imsi().isEmpty() ? std::optional<QString>(modem->imsi()) : std::nullopt;
    // The answer can come after the controller is gone, hence the QPointer, which is checked
    // before any member is used.
    controls->extendedLoginForImsi(imsi, [self = QPointer(this), quietCode30](bool loggedIn, const Error& error) {
        if (loggedIn || !self) return;
        LC_LOG_WARN("Hotspot login failed (%s %d)", utf8Bytes(error.domain).constData(), error.code);
        // Silence is for a registration that timed out; one that redirected
        // names a page the user must see.
        if (quietCode30 && error.code == kHotspotQuietErrorCode && !error.userInfo.contains(KVNimbusRedirectKey)) return;
        if (self->services_.presentError) self->services_.presentError(error);
    });
}

void KVNetworkController::warnIfLinkLacksAddress() {
    // Run for link and address changes alike, and reads both states afresh. A link that comes up
    // before its address raises the toast; an address lost together with the link does not, once
    // the link reads as down.
    if (monitorized_ && monitorized_->hasActiveLink() && !monitorized_->hasValidAddress())
        notifyInvalidAddressOnDevice(*monitorized_);
}

void KVNetworkController::notifyInvalidAddressOnDevice(KVNetworkDevice& device) {
    QString subject = device.technology();
    if (KVNetworkManagerWiFi* wifi = networkManager().wifi(); wifi && &device == networkManager().wifiDevice().get()) {
        // The SSID is refreshed before it is read, so that the toast names the network of this
        // moment. For other devices the technology is named.
        wifi->updateSSID();
        subject = wifi->currentSSID();
    }
    const Error error{Error::kKOVAErrorDomain, 10,
                      {{Error::kLocalizedDescriptionKey, text(QStringLiteral("window.wifi.connect.no.valid.ip"))}}};
    const platform::Notification toast =
        pn::noValidIPToastNotification(pn::kConnectionErrorToastId, error, subject,
                                       services_.appName ? services_.appName() : QString(), {}, services_.toastZone);
    services_.center.postSoon(toast.name, toast.sender, toast.userInfo, platform::NotificationCenter::Coalescing::None);
}

// ---- Connecting ----

int KVNetworkController::directConnection() {
    // Answers 1 when an attempt began, 0 when the user declined to connect while roaming and -1
    // when no profile started. With Wi-Fi active, 1 only says that the search for networks was
    // launched, not that one was found.
    KVNetworkManager& manager = networkManager();
    const QVariantList rows = manager.wwanAvailableNetworksOrdered();
    const KVNetworkManagerWiFi* wifi = manager.wifi();
    if (!wifi || !wifi->isActiveAirport()) {
        // Without mobile profiles there is nothing that could roam, so the question is left out.
        if (!rows.isEmpty() && !showTheRoamingAdvice()) return 0;
        return manager.connectToProfiles(rows) == 1 ? 1 : -1;
    }
    if (!rows.isEmpty() && !showTheRoamingAdvice()) return 0;
    manager.getNetworksForDirectConnectionAndConnect();
    return 1;
}

bool KVNetworkController::showTheRoamingAdvice() {
    // True means go on. An unset default counts as false, so the question is put only where the
    // warning was switched on.
    if (!wwanIsRoaming() || !services_.defaults.boolean(kPNWarnBeforeRoaming).value_or(false)) return true;
    AlertRequest advice;
    advice.message = appNameTabLabel() + text(QStringLiteral("window.connection.confirmation.roaming"));
    QString key;
    // isDE is tested first and wins over the subzone; a subzone not named here gets the latam
    // text.
    if (services_.isDE)
        key = QStringLiteral("pnpultaronorvane.advice.roaming.connect.rovidu");
    else if (services_.subzone == QLatin1String("gb"))
        key = QStringLiteral("pnpultaronorvane.advice.roaming.connect.kyrauk");
    else if (services_.subzone == QLatin1String("cz") || services_.subzone == QLatin1String("es"))
        key = QStringLiteral("pnpultaronorvane.advice.roaming.connect");
    else
        key = QStringLiteral("pnpultaronorvane.advice.roaming.connect.latam");
    advice.informativeText = text(key);
    advice.buttons = {text(QStringLiteral("button.label.conect")), text(QStringLiteral("button.label.cancel"))};
    advice.suppressionText = text(QStringLiteral("window.alert.dont.ask.text.session"));
    const AlertAnswer answer = services_.alerts.runAlert(advice);
    // The choice is stored whichever button was pressed, so after a ticked Cancel the next attempt
    // goes on without asking.
    if (answer.suppressed) services_.defaults.set(kPNWarnBeforeRoaming, plist::Value(false));
    // Button 0 is the first entry of the list above, the connect label. Reordering the buttons
    // means changing this test too.
    return answer.button == 0;
}

QString KVNetworkController::appNameTabLabel() const { return networkManager().appNameTabLabel(); }

QStringList KVNetworkController::technologyPriorities() const {
    // Each technology takes the place of its first interface. Interfaces in the order modem,
    // Wi-Fi, modem, other give modem, Wi-Fi.
    QStringList order;
    for (const QVariant& entry : networkManager().orderedInterfaces()) {
        const QString technology = entry.toMap().value(QStringLiteral("technology")).toString();
        if ((technology == KVWIFITechnology || technology == KVWWANTechnology || technology == KVLANTechnology) &&
            !order.contains(technology))
            order << technology;
    }
    return order;
}

bool KVNetworkController::changeTechPrioritiesTo(const QStringList& technologies) {
    return networkManager().changeServiceOrder(
        pn::serviceOrderForTechnologies(networkManager().orderedInterfaces(), technologies));
}

void KVNetworkController::setDefaultInterfacePriorities() {
    // The mere presence of the key counts, not its value. The default order is thus applied once,
    // and an order the user picks later is not overwritten.
    if (services_.defaults.value(kDefaultPriorityAppliedKey)) return;
    changeTechPrioritiesTo({KVWWANTechnology, KVLANTechnology, KVWIFITechnology});
    services_.defaults.set(kDefaultPriorityAppliedKey, plist::Value(true));
}

void KVNetworkController::connectionCancelled() {
    updateMonitorizedDevice();
    emit disconnectingChanged();
    emit connectingChanged();
    // Technology and profile are emptied before the connecting flag falls, so that whoever reacts
    // to the flag no longer finds the cancelled attempt's names.
    networkManager().setConnectingTechnology(QString());
    networkManager().setActualProfile(QString());
    networkManager().setConnecting(false);
}

// ---- Delegate of the network manager ----

bool KVNetworkController::shouldChangeWIFIDevice(KVNetworkManager&, KVNetworkDevice* current, KVNetworkDevice&) {
    updateMonitorizedDevice();
    // The first Wi-Fi device stays; a further one is accepted only when there is none.
    return current == nullptr;
}

bool KVNetworkController::shouldChangeLANDevice(KVNetworkManager& manager, KVNetworkDevice* current,
                                                KVNetworkDevice& device) {
    LC_LOG_INFO("shouldChangeLANDevice: current %s new %s", utf8Bytes(current ? current->name() : QString()).constData(),
                utf8Bytes(device.name()).constData());
    if (!current) return true;
    // The answer is compared by address: anything but the new device itself, null included, keeps
    // the current cable.
    const bool wins = manager.highestPriorityDeviceAmong(current, &device) == &device;
    updateMonitorizedDevice();
    if (!wins) LC_LOG_INFO("shouldChangeLANDevice: no change");
    return wins;
}

std::shared_ptr<KVNetworkDevice> KVNetworkController::sharedDevice(KVNetworkDevice& device) const {
    // The delegate receives a plain reference, but initializeDevice takes a shared pointer. The
    // owning one is looked up, because building another from the address would create a second
    // owner that deletes the device too. A device not in the list gives null.
    for (const KVNetworkDevicePtr& known : deviceManager_.devices())
        if (known.get() == &device) return known;
    return nullptr;
}

bool KVNetworkController::shouldChangeWWANDevice(KVNetworkManager&, KVNetworkDevice* current,
                                                 KVNetworkDevice& device) {
    auto* modem = dynamic_cast<KVWWANDevice*>(&device);
    if (!modem || modem->vendorID() == 0) return false;
    if (!current) {
        if (!modem->isAutoSelectable()) {
            // Further questions can arrive while the alert is up. The flag has them refused
            // without stacking a second alert.
            if (!showingUnsupportedDialog_) {
                showingUnsupportedDialog_ = true;
                AlertRequest alert;
                alert.style = AlertRequest::Style::Informational;
                alert.title = text(QStringLiteral("Unsupported device"));
                alert.message = pn::fillLocalizedFormat(text(QStringLiteral("The plugged device %@ is not supported")),
                                                        {modem->serviceName().value_or(modem->name())});
                alert.buttons = {text(QStringLiteral("button.label.accept"))};
                services_.alerts.runAlert(alert);
                showingUnsupportedDialog_ = false;
            }
            return false;
        }
    } else if (const auto* currentModem = dynamic_cast<KVWWANDevice*>(current);
               currentModem && currentModem->isAutoSelectable()) {
        // A current modem that is auto-selectable keeps its place. One that is not gives way to
        // the new modem, even if that is not auto-selectable either.
        return false;
    }
    // The WWAN controller has the last word on taking the modem; without one it is taken.
    const bool taken = wwanController_ ? wwanController_->initializeDevice(sharedDevice(device)) : true;
    updateMonitorizedDevice();
    return taken;
}

std::optional<QString> KVNetworkController::passwordForProfile(const QVariantMap& request) {
    if (askPassword_) return askPassword_(request);
    LC_LOG_WARN("No password question for %s", utf8Bytes(request.value(QStringLiteral("name")).toString()).constData());
    // No value, as distinct from an empty password, tells the manager that nobody could be asked.
    return std::nullopt;
}

void KVNetworkController::processMonitorDidDectectProcessWithName(const QString& name, qint64 pid) {
    KVNimbusManager* cloud = services_.cloudManager ? services_.cloudManager() : nullptr;
    const KVNetworkManagerWiFi* wifi = networkManager().wifi();
    // kill() treats 0 and negative numbers as process groups or all processes, and 1 is the
    // system's first process, so only larger identifiers pass. The process is also left alone on
    // networks the login manager does not support.
    if (!cloud || !wifi || pid <= 1 || !cloud->supportsSSID(wifi->currentSSID())) return;
    // The monitor matched the whole name among the user's own processes: the
    // signal goes to that one process, by its identifier.
    LC_LOG_INFO("Stopping %s (%lld)", utf8Bytes(name).constData(), static_cast<long long>(pid));
    ::kill(static_cast<pid_t>(pid), SIGTERM);
}

// ---- Alerts ----

void KVNetworkController::showAlertsConnectivityIssue4() {
    KVNetworkManager& manager = networkManager();
    // The cable is compared with the primary device, or with the modem when there is no primary.
    KVNetworkDevice* reference = manager.primaryDevice() ? manager.primaryDevice() : manager.wwanDevice().get();
    if (!reference) return;
    auto alert = [this](const QString& title, const QString& message) {
        AlertRequest request;
        request.style = AlertRequest::Style::Informational;
        request.title = text(title);
        request.message = pn::fillLocalizedFormat(text(message), {appNameTabLabel()});
        request.buttons = {text(QStringLiteral("OK"))};
        services_.alerts.runAlert(request);
    };
    if (reference == manager.wifiDevice().get()) {
        // The ranking is taken now, the Wi-Fi link only when the deferred call runs. If Wi-Fi has
        // dropped by then because of the cable, no alert appears.
        const bool wifiAboveLan = manager.isWiFimorePriorityThan(KVLANTechnology);
        services_.scheduler.soon([this, wifiAboveLan, alert] {
            const KVNetworkDevice* wifiDevice = networkManager().wifiDevice().get();
            const KVNetworkManagerWiFi* wifi = networkManager().wifi();
            if (wifiAboveLan && wifi && wifi->isActiveAirport() && wifiDevice && wifiDevice->hasActiveLink())
                alert(QStringLiteral("dialog.alert.lan.plugged.priority.title"),
                      QStringLiteral("dialog.alert.lan.plugged.priority.text"));
        });
        return;
    }
    // Nothing is said when the primary device is the cable itself, or when the modem has no link
    // that could compete with it.
    if (reference != manager.wwanDevice().get() || !wwanHasActiveLink()) return;
    // True means that a wireless technology ranks above the cable. With Wi-Fi linked, the first
    // technology decides if it is Wi-Fi or the cable; if it is the modem, say, Wi-Fi and cable are
    // compared directly. Without a Wi-Fi link the modem is compared with the cable.
    bool firstPair = false;
    if (wifiHasActiveLink()) {
        const QString first = manager.firstTechnologyUsingPriority();
        firstPair = first == KVWIFITechnology ? true
                    : first == KVLANTechnology ? false
                                               : manager.isWiFimorePriorityThan(KVLANTechnology);
    } else {
        firstPair = manager.isWWANmorePriorityThan(KVLANTechnology);
    }
    if (firstPair)
        alert(QStringLiteral("dialog.alert.lan.actived.title"), QStringLiteral("dialog.alert.lan.actived.text"));
    else
        alert(QStringLiteral("dialog.alert.lan.actived.title2"), QStringLiteral("dialog.alert.lan.actived.text2"));
}

void KVNetworkController::showNetworkingEvent(const platform::Notification& note) {
    const QVariantMap& info = note.userInfo;
    // Only a notification with exactly three entries is shown; title and text are keys to
    // localize, network is inserted as it is.
    if (info.size() != 3) return;
    QString titleKey = info.value(QStringLiteral("title")).toString();
    QString textKey = info.value(QStringLiteral("text")).toString();
    const QString network = info.value(QStringLiteral("network")).toString();
    const bool uk = services_.subzone == QLatin1String("gb");
    if (uk) {
        titleKey += QStringLiteral(".uk");
        textKey += QStringLiteral(".uk");
    }
    const QString appName = services_.appName ? services_.appName() : QString();
    AlertRequest alert;
    alert.title = text(titleKey);
    // The values fill the placeholders in order, so the lists must match the texts: the UK text
    // takes the network twice, the other one has the application's name in between.
    alert.message = uk ? pn::fillLocalizedFormat(text(textKey), {network, network})
                       : pn::fillLocalizedFormat(text(textKey), {network, appName, network});
    alert.buttons = {text(QStringLiteral("OK"))};
    alert.suppressionText = text(QStringLiteral("window.alert.dont.ask.text"));
    // Suppressing has two effects: the general skip flag, which the constructor clears again, and
    // an entry for this network in the manager's exclusion list.
    if (services_.alerts.runAlert(alert).suppressed) {
        services_.defaults.set(kPNSkipWiFiWarning, plist::Value(true));
        networkManager().addWiFiToExclusionWarningList(network);
    }
}

// ---- What the delegate asks ----

bool KVNetworkController::wwanHasActiveLink() const {
    // Asks the general device and not wwanModem(), so a WWAN device of another class counts as
    // well.
    const KVNetworkDevice* modem = networkManager().wwanDevice().get();
    return modem && modem->hasActiveLink();
}

bool KVNetworkController::wifiHasActiveLink() const {
    const KVNetworkDevice* wifi = networkManager().wifiDevice().get();
    return wifi && wifi->hasActiveLink();
}

bool KVNetworkController::wwanIsRoaming() const {
    const KVNetworkDevice* modem = networkManager().wwanDevice().get();
    return modem && modem->isRoaming();
}

bool KVNetworkController::wwanRadioEnabled() const {
    const KVNetworkManagerModem* modem = networkManager().wwanModem();
    return modem && modem->isRadioEnabled();
}

QString KVNetworkController::currentSSID() const {
    const KVNetworkManagerWiFi* wifi = networkManager().wifi();
    // This is the alias, meant for display; comparisons such as supportsSSID take the SSID itself.
    return wifi ? wifi->aliasForSSID(wifi->currentSSID()) : QString();
}

bool KVNetworkController::isDisconnecting() const {
    const KVWWANDevice* modem = wwanModem();
    // Counts only while the modem is the followed device. As long as this is true,
    // defaultDeviceForUK picks nothing.
    return modem && monitorized_ == modem && modem->lastConnectionStatus() == 3;
}

bool KVNetworkController::expectedDisconnection() const {
    const KVWWANDevice* modem = wwanModem();
    // With no modem left the disconnection counts as expected.
    return !modem || modem->expectedDisconnection();
}

void KVNetworkController::disconnectWWAN() {
    if (KVNetworkDevice* modem = networkManager().wwanDevice().get()) modem->disconnect();
}

QVariantMap KVNetworkController::requestForProfile(const QString& name) const {
    // Names are matched exactly and the first of several equal ones wins; an unknown name gives an
    // empty map.
    for (const QVariant& row : networkManager().wwanAvailableNetworks())
        if (row.toMap().value(QStringLiteral("name")).toString() == name) return row.toMap();
    return {};
}

QVariantMap KVNetworkController::wwanInfo() const {
    const KVWWANDevice* modem = wwanModem();
    if (!modem) return {};
    QVariantMap info = modem->infoDict();
    // insert replaces an entry of the same key, so the values read here win over those in
    // infoDict().
    info.insert(QStringLiteral("imsi"), modem->imsi());
    info.insert(QStringLiteral("carrier"), modem->carrierName());
    return info;
}

QString KVNetworkController::fromSystemConnection(const QString& key) const {
    // Goes from the global IPv4 state to its primary service and from there to that service's PPP
    // entry, where the key is looked up. Any missing step gives an empty string, as with a primary
    // service that has no PPP entry.
    const KVNetworkStateSource* state = networkManager().getConfSession();
    if (!state) return {};
    const std::optional<QVariantMap> global = state->globalIPv4State();
    const QString primary = global ? global->value(KVPrimaryServiceKey).toString() : QString();
    if (primary.isEmpty()) return {};
    const std::optional<QVariantMap> ppp = state->servicePPP(primary);
    return ppp ? ppp->value(key).toString() : QString();
}

bool KVNetworkController::wifiAvailable() const {
    const KVNetworkManagerWiFi* wifi = networkManager().wifi();
    return wifi && wifi->isActiveAirport();
}

bool KVNetworkController::importWifiProfile(const QString& elementXml) {
    auto* wifi = dynamic_cast<KVWIFIDevice*>(networkManager().wifiDevice().get());
    if (!wifi) return false;
    // The reader expects a whole exchange file, so the single element gets a root around it. A
    // second arg() call here would also replace place markers inside the inserted XML.
    const KVWiFiProfileRead read =
        wirelessProfileFromExchangeFile(QStringLiteral("<kova>%1</kova>").arg(elementXml).toUtf8());
    if (!read.profile) {
        LC_LOG_ERROR("Wi-Fi profile refused: %s", utf8Bytes(read.error).constData());
        return false;
    }
    // Unlike importWifiProfiles, this does not compare the profile with the saved networks first.
    return wifi->addPreferredProfile(*read.profile);
}

void KVNetworkController::showAvailableNetworks() {
    if (openAvailableNetworks_)
        openAvailableNetworks_();
    else
        LC_LOG_WARN("The available networks window is not available");
}
