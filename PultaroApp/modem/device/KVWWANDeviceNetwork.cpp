// The modem's network state: registration and its announcement, operator and
// technology with their labels and toast, signal, identity, and the
// maintenance cycle that keeps them current.

#include <QPointer>
#include <algorithm>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/port/KVModemPort.h"
#include "PultaroApp/modem/commands/KVUpdateDeviceCommand.h"
#include "PultaroApp/modem/device/KVWWANDevice.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/IdentityAnswers.h"
#include "PultaroApp/modem/answers/RegistrationAnswer.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/shell/ShellDefaults.h"
#include "PultaroApp/shell/ToastRequests.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

using Commands = KVATCommandBasicCommands;

namespace {

// The vendor whose modems announce no technology change after a registration check.
constexpr qint64 kSilentTechnologyVendor = 4505;

// The returned bytes are a temporary: constData() on them is valid only until the end of the
// statement, so it suits a direct argument and not a pointer kept longer.
QByteArray utf8(const QString& text) { return text.toUtf8(); }

// The LTE registration state: the read answer of "AT+CEREG?", else the last
// "+CEREG" report that came along with any of the registration answers.
std::optional<int> epsRegistrationState(const QString& circuit, const QString& packet,
                                        const std::optional<QString>& eps) {
    using pn::answers::RegistrationDomain;
    if (eps) {
        if (auto read = pn::answers::parseRegistrationRead(*eps, RegistrationDomain::Eps)) return read->stat;
    }
    std::optional<int> latest;
    // The loop runs to the end rather than stopping at the first find: with reports in both the
    // circuit and the packet answer, the one in the packet answer wins. An EPS answer that could
    // not be read as a direct reply is searched last.
    for (const QString* answer : {&circuit, &packet, eps ? &*eps : nullptr}) {
        if (!answer) continue;
        if (auto report = pn::answers::latestRegistrationReport(*answer, RegistrationDomain::Eps))
            latest = report->stat;
    }
    return latest;
}

// HSUPA is not in this group: updateTechlabel adds it by name, and displayRegisteredNotification
// has already returned when the technology is HSUPA.
bool isFastUmtsTechnology(int technology) {
    return technology == pn::kTechnologyHSDPA || technology == pn::kTechnologyHSPA ||
           technology == pn::kTechnologyHSPAPlus || technology == pn::kTechnologyDCHSPAPlus;
}

}  // namespace

// ---- Parsing ----

std::optional<int> KVWWANDevice::parseNetworkRegistrationResponse(const QString& response) {
    using pn::answers::RegistrationDomain;
    // One parser serves both registration queries: the circuit form is tried first, and the packet
    // form only if that is not found.
    for (RegistrationDomain domain : {RegistrationDomain::Circuit, RegistrationDomain::Packet}) {
        if (auto registration = pn::answers::parseRegistrationRead(response, domain)) return registration->stat;
    }
    return std::nullopt;
}

std::optional<pn::answers::OperatorSelection> KVWWANDevice::parseNetworkInfoReponse(const QString& response) {
    return pn::answers::parseOperatorSelection(response);
}

// Returns -1 for an unreadable answer, which updateSignalLevel takes as an error and drops before
// it reaches the displayed level.
int KVWWANDevice::parseSignalLevelResponse(const QString& response) {
    const auto quality = pn::answers::parseSignalQuality(response);
    return quality ? quality->rssi : -1;
}

int KVWWANDevice::normalizeSignalLevel(int rssi) { return pn::answers::signalBars(rssi); }

int KVWWANDevice::decodeNetworkTechnology(int accessTechnology) const {
    // A modem family has one decoding, its decoder: the update cycle runs it
    // on the port's worker, and the device's own refreshes run the very same
    // operation here through the control port (waiting, as for any command),
    // so both always read the technology alike.
    if (auto decoder = commandForDecodeTechnology(accessTechnology)) {
        if (!isOpen() || !controlPort_->executeOperation(decoder)) {
            // Out of the modem's reach: what the decoder gives without its commands.
            decoder = commandForDecodeTechnology(accessTechnology);
            // main() runs on the calling thread here, on a fresh decoder, so a result still comes
            // back when the port is closed or could not run the operation.
            decoder->main();
        }
        return decoder->decodedTechnology();
    }
    const int technology = pn::decodeAccessTechnology(accessTechnology);
    if (technology == pn::kTechnologyUnknown) LC_LOG_VERBOSE("Network techn unknown %d", accessTechnology);
    return technology;
}

// A null result means the modem family has no decoder of its own, and decodeNetworkTechnology then
// falls back on the common decoding of the raw value.
std::shared_ptr<KVDecodeTechnologyCommand> KVWWANDevice::commandForDecodeTechnology(int accessTechnology) const {
    const KVUpdateDeviceCommand::DecoderFactory decoders = technologyDecoders();
    return decoders ? decoders(accessTechnology) : nullptr;
}

// ---- Vendor points ----

int KVWWANDevice::sendchangeNetworkTechnologySelectionMode(int) { return -1; }

int KVWWANDevice::updateTechSelectionMode() { return -1; }

bool KVWWANDevice::supportsNetworkTechnologySelectionMode(int mode) const { return mode >= 0 && mode <= 4; }

bool KVWWANDevice::setDomainMode(int) { return false; }

void KVWWANDevice::setTheNetworkTechnologySelectionMode(int mode) {
    change(networkTechnologySelectionMode_, mode, &KVWWANDevice::networkTechnologySelectionModeChanged);
}

// ---- Registration ----

bool KVWWANDevice::isAttached() const {
    // Roaming counts as attached just as home does; searching does not.
    return networkRegistrationStatus_ == kRegistrationHome || networkRegistrationStatus_ == kRegistrationRoaming;
}

void KVWWANDevice::setNetworkRegistrationStatus(int status) {
    change(networkRegistrationStatus_, status, &KVWWANDevice::networkRegistrationStatusChanged);
}

// Asks for the circuit, packet and, unless it was refused before, EPS registration. If either of
// the first two commands fails the registration stays as it was; a failed EPS query only leaves
// that state out.
void KVWWANDevice::updateNetworkRegistrationStatus() {
    const auto circuit = Commands::sendUpdateNetworkRegistrationCommand();
    if (!execute(circuit)) return;
    const auto packet = Commands::sendUpdateNetworkRegistrationBasicCommand();
    if (!execute(packet)) return;
    std::optional<QString> eps;
    if (asksEpsRegistration_) {
        const auto command = Commands::sendUpdateEpsRegistrationCommand();
        // Only a refusal turns the EPS question off; any other failure leaves it on for the next
        // time. The flag is shared with updateDevice, which hands it to each update, so a refusal
        // seen here spares the cycle the question too.
        if (execute(command))
            eps = command->response().value_or(QString());
        else if (command->isRefused())
            asksEpsRegistration_ = false;  // as the maintenance cycle does
    }
    updateForNetworkRegistration(circuit->response().value_or(QString()), packet->response().value_or(QString()),
                                 eps);
}

// Runs when the modem enters home or roaming. In both orders the IMSI and the device info are
// refreshed before kPNDeviceRegistered is posted, so its listeners find the identity updated as
// far as the modem answered. Only the place of the toast differs: before the device info when
// roaming, last at home.
void KVWWANDevice::announceRegistration(bool roaming) {
    change(imsi_, getTheImsi(), &KVWWANDevice::imsiChanged);
    if (roaming) {
        displayRegisteredNotification();
        updateDeviceInfo();
        services_.center.post(kPNDeviceRegistered, platform::senderOf(this));
    } else {
        updateDeviceInfo();
        services_.center.post(kPNDeviceRegistered, platform::senderOf(this));
        displayRegisteredNotification();
    }
}

void KVWWANDevice::updateForNetworkRegistration(const std::optional<QString>& registration,
                                                const std::optional<QString>& basicRegistration,
                                                const std::optional<QString>& epsRegistration) {
    // Taken before any change, so that the announcement is made only on entering a state and not
    // on each maintenance cycle that finds the modem still in it.
    const int before = networkRegistrationStatus_;
    // Fake roaming overrides the modem's answers entirely, even missing ones, which is why it is
    // tested before the check for missing answers.
    if (fakeRoaming_) {
        setNetworkRegistrationStatus(kRegistrationRoaming);
        if (before != kRegistrationRoaming) announceRegistration(true);
        return;
    }
    // The circuit and packet answers are both required, while a missing EPS answer is allowed.
    if (!registration || !basicRegistration) return;
    const std::optional<int> circuit = parseNetworkRegistrationResponse(*registration);
    const std::optional<int> packet = parseNetworkRegistrationResponse(*basicRegistration);
    const std::optional<int> eps = epsRegistrationState(*registration, *basicRegistration, epsRegistration);
    if (!circuit && !packet && !eps) {
        LC_LOG_VERBOSE("Unreadable registration answers: the registration stays as it was");
        return;
    }
    // The restricted forms (SMS only, no circuit fallback) carry data all the same.
    const std::optional<int> states[] = {circuit, packet, eps};
    // One domain in the wanted state is enough, and the order of the tests below sets the
    // priority: roaming, home, searching, none. With the circuit domain at home and the packet
    // domain roaming, the modem counts as roaming; with circuit searching and EPS at home, it
    // counts as home.
    auto either = [&](int stat) {
        return std::any_of(std::begin(states), std::end(states), [stat](const std::optional<int>& state) {
            return state && pn::answers::dataRegistrationState(*state) == stat;
        });
    };
    if (either(kRegistrationRoaming)) {
        // Unlike in the home branch, the state is set before the announcement, so listeners to
        // kPNDeviceRegistered already read roaming.
        setNetworkRegistrationStatus(kRegistrationRoaming);
        if (before != kRegistrationRoaming) announceRegistration(true);
    } else if (either(kRegistrationHome)) {
        // Listeners of the announcement still see the state it leaves.
        if (before != kRegistrationHome) announceRegistration(false);
        setNetworkRegistrationStatus(kRegistrationHome);
    } else if (either(kRegistrationSearching)) {
        setNetworkRegistrationStatus(kRegistrationSearching);
    } else {
        // Reached only when at least one answer was readable, so garbled replies alone can't drop
        // the registration to none.
        setNetworkRegistrationStatus(kRegistrationNone);
    }
}

QString KVWWANDevice::getTheImsi() {
    // Once read, the IMSI is kept and the modem is not asked again. A failure returns an empty
    // string without touching imsi_, so the next call asks anew.
    if (!imsi_.isEmpty()) return imsi_;
    const std::optional<QString> answer = sendGetIMSICommand();
    if (!answer) return {};
    const std::optional<QString> imsi = pn::answers::parseImsi(*answer);
    if (imsi) change(imsi_, *imsi, &KVWWANDevice::imsiChanged);
    return imsi.value_or(QString());
}

std::optional<QString> KVWWANDevice::sendGetIMSICommand() {
    const auto command = Commands::sendGetIMSICommand();
    if (!execute(command)) {
        LC_LOG_VERBOSE("Error in getIMSI");
        // No value means the command failed; a successful command without a response gives an
        // empty string, which getTheImsi then hands to the parser.
        return std::nullopt;
    }
    return command->response().value_or(QString());
}

// ---- Signal ----

void KVWWANDevice::updateSignalLevel() {
    const auto command = Commands::sendUpdateSignalLevelCommand();
    if (!execute(command)) return;
    const int rssi = parseSignalLevelResponse(command->response().value_or(QString()));
    if (rssi < 0) {
        LC_LOG_VERBOSE("Error getting signal level");
        return;
    }
    setSignalFromRssi(rssi);
}

void KVWWANDevice::setSignalFromRssi(int rssi) {
    // Logging comes before the early return because different rssi values can give the same number
    // of bars; placed after it, such changes would be missing from the connection log.
    logSignalStrength(rssi);
    const int bars = normalizeSignalLevel(rssi);
    // For 3 bars the image is "03_icn_cobertura_3G"; the name ends in 3G whatever the technology.
    const QString image = QStringLiteral("0%1_icn_cobertura_3G").arg(bars);
    if (bars == signalLevel_ && image == signalLevelImage_) return;
    signalLevel_ = bars;
    signalLevelImage_ = image;
    emit signalLevelChanged();
}

void KVWWANDevice::logSignalStrength(int rssi) {
    // An unknown signal has no strength to tell.
    const std::optional<int> dbm = pn::answers::signalStrengthDbm(rssi);
    if (networkRegistrationStatus_ != kRegistrationHome || !dbm) return;
    // The raw rssi is compared, not the bars, so a steady signal gives one log line while a change
    // within the same number of bars gives another.
    if (services_.defaults.integer(kLastSignalStrength) == rssi) return;
    services_.defaults.set(kLastSignalStrength, plist::Value(std::int64_t{rssi}));
    LC_LOG_CONNECTION("WWAN signal strength: %d dbm or greater", *dbm);
}

// ---- Operator and technology ----

void KVWWANDevice::setNetworkTechnology(int technology) {
    change(networkTechnology_, technology, &KVWWANDevice::networkTechnologyChanged);
}

void KVWWANDevice::setTheCarrierName(const QString& name) {
    QString shown = name;
    // The whole name must match, ignoring case; in other zones the name is shown as it came.
    if (services_.zone.isTarvo &&
        name.compare(QLatin1String("kyra - de"), Qt::CaseInsensitive) == 0)
        shown = QStringLiteral("TARVO");
    change(carrierName_, shown, &KVWWANDevice::carrierNameChanged);
}

std::optional<QString> KVWWANDevice::readLongOperatorName() {
    // The format has to be set first, since the operator query answers in the format last
    // selected. The setting stays on the modem after this method, so a later plain query can
    // return a name instead of a code.
    const auto format = Commands::sendUpdateNetworkInfoCommandv2();
    if (!execute(format)) return std::nullopt;
    const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
    if (!execute(query) || !query->isSucessfullAtCommandResponse()) return std::nullopt;
    const auto selection = parseNetworkInfoReponse(query->response().value_or(QString()));
    if (!selection) return std::nullopt;
    return selection->oper;
}

std::optional<pn::answers::OperatorSelection> KVWWANDevice::readNumericOperator(bool& answered) {
    // `answered` separates two failures: it turns false only when the plain query itself fails,
    // while an answer that can't be read gives no selection with `answered` still true. The
    // callers log only the second case.
    answered = true;
    const auto numeric = Commands::sendUpdateNetworkInfoCommand();
    if (execute(numeric)) {
        if (auto selection = parseNetworkInfoReponse(numeric->response().value_or(QString()))) return selection;
    }
    // Also reached when the first command succeeded but its answer could not be read, so up to two
    // commands are sent.
    const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
    if (!execute(query)) {
        answered = false;
        return std::nullopt;
    }
    return parseNetworkInfoReponse(query->response().value_or(QString()));
}

// Returns 0 once the carrier name is set and -1 otherwise. A -1 does not mean that nothing
// changed: when only the long name can't be read, the selection mode, the technology and its label
// have already been updated.
int KVWWANDevice::updateNetworkinfo() {
    bool queried = false;
    const auto selection = readNumericOperator(queried);
    if (!queried) return -1;
    if (!selection) {
        LC_LOG_VERBOSE("Error parsing network info");
        return -1;
    }
    change(networkSelectionMode_, selection->mode, &KVWWANDevice::networkSelectionModeChanged);
    setNetworkTechnology(decodeNetworkTechnology(selection->accessTechnology));
    // The label is derived from networkTechnology_, so it has to follow the assignment above.
    updateTechlabel();
    // This operator is recognised by its numeric code and gets a fixed name, which spares the two
    // commands for the long name.
    if (pn::answers::numericOperatorCode(selection->oper) == PN_NORVANE_ID) {
        setTheCarrierName(KV_NORVANE_CARRIER_NAME);
        return 0;
    }
    const std::optional<QString> name = readLongOperatorName();
    if (!name) return -1;
    setTheCarrierName(*name);
    return 0;
}

// Adopts the technology read from the modem only when it and the previous one are both known and
// differ. From UMTS to LTE it is set and can be announced; from unknown to LTE, or from UMTS to
// unknown, nothing changes.
void KVWWANDevice::updateNetworkRegistrationStatusInitialized(int previousTechnology) {
    bool queried = false;
    const auto selection = readNumericOperator(queried);
    if (!queried) return;
    if (!selection) {
        LC_LOG_VERBOSE("Error parsing network info");
        return;
    }
    const int technology = decodeNetworkTechnology(selection->accessTechnology);
    if (previousTechnology == pn::kTechnologyUnknown || technology == pn::kTechnologyUnknown ||
        technology == previousTechnology)
        return;
    // Set before the notification, which takes its wording from networkTechnology_.
    setNetworkTechnology(technology);
    if (vendorID_ != kSilentTechnologyVendor) displayRegisteredNotification();
}

bool KVWWANDevice::isConnected3G() const {
    // A missing setting counts as not connected.
    return services_.defaults.boolean(kKOVAIsConnected3G).value_or(false);
}

void KVWWANDevice::updateTechlabel() {
    QString key;
    switch (networkTechnology_) {
        case pn::kTechnologyGPRS: key = QStringLiteral("device.tech.label.gprs"); break;
        case pn::kTechnologyUMTS: key = QStringLiteral("device.tech.label.umts"); break;
        case pn::kTechnologyHSDPA: key = QStringLiteral("device.tech.label.hsdpa"); break;
        case pn::kTechnologyHSUPA: key = QStringLiteral("device.tech.label.hsupa"); break;
        case pn::kTechnologyHSPA: key = QStringLiteral("device.tech.label.hspa"); break;
        case pn::kTechnologyEDGE: key = QStringLiteral("device.tech.label.edge"); break;
        case pn::kTechnologyHSPAPlus: key = QStringLiteral("HSPA+"); break;
        case pn::kTechnologyDCHSPAPlus: key = QStringLiteral("DC-HSPA+"); break;
        case pn::kTechnologyLTE: key = QStringLiteral("LTE"); break;
        default: break;
    }
    // Without a connection up, every fast UMTS variant reads as plain UMTS.
    if (!isConnected3G() && (isFastUmtsTechnology(networkTechnology_) || networkTechnology_ == pn::kTechnologyHSUPA))
        key = QStringLiteral("device.tech.label.umts");
    // A technology without a key gives an empty label, which clears the one shown before.
    const QString label = key.isEmpty() ? QString() : localizedOrEmpty(key);
    change(techLabel_, label, &KVWWANDevice::techLabelChanged);
    // The label is kept current in every registration state, but it is logged only at home and
    // only when it differs from the last one logged. Going from HSPA to UMTS with no connection up
    // logs nothing new, as both read as plain UMTS.
    if (networkRegistrationStatus_ != kRegistrationHome) return;
    const std::optional<std::string> last = services_.defaults.string(kLastNetworkTechnology);
    if (last && QString::fromStdString(*last) == label) return;
    LC_LOG_CONNECTION("WWAN network technology: %s", utf8(label).constData());
    services_.defaults.set(kLastNetworkTechnology, plist::Value(label.toStdString()));
}

void KVWWANDevice::displayRegisteredNotification() {
    const bool rovidu = services_.zone.isRoviDU;
    QString shown;
    switch (networkTechnology_) {
        case pn::kTechnologyGPRS: shown = QStringLiteral("GPRS"); break;
        case pn::kTechnologyUMTS: shown = QStringLiteral("3G"); break;
        case pn::kTechnologyHSDPA: shown = QStringLiteral("3,5G"); break;
        case pn::kTechnologyHSPA: shown = QStringLiteral("HSPA"); break;
        case pn::kTechnologyEDGE: shown = QStringLiteral("EDGE"); break;
        case pn::kTechnologyHSPAPlus: shown = QStringLiteral("HSPA+"); break;
        case pn::kTechnologyDCHSPAPlus: shown = QStringLiteral("DC-HSPA+"); break;
        case pn::kTechnologyLTE: shown = rovidu ? QStringLiteral("4G") : QStringLiteral("LTE"); break;
        default: return;  // HSUPA and unknown technologies are not announced
    }
    // HSPA+ without a connection is shown as "3G" and remembered as UMTS; with a connection it is
    // shown and remembered as HSPA+.
    if (!isConnected3G() && isFastUmtsTechnology(networkTechnology_)) {
        shown = QStringLiteral("3G");
        lastNetworkTechnologyRegistered_ = pn::kTechnologyUMTS;
    } else {
        lastNetworkTechnologyRegistered_ = networkTechnology_;
    }
    const bool de = services_.zone.isDE;
    // isDE chooses the message key, while isRoviDU chooses between "4G" and "LTE"; they are
    // separate flags, so neither can stand for the other.
    const QString key = QStringLiteral("notify.network.tech.changed.msg") + (de ? QStringLiteral(".rovidu") : QString());
    const QString message = pn::fillLocalizedFormat(localized(key), {shown});
    LC_LOG_VERBOSE("Showing registered notification for %s with msg %s", utf8(shown).constData(),
                   utf8(message).constData());
    const QString title = services_.zone.appName;
    services_.center.postSoon(kPNVislNotification, platform::senderOf(this),
                              {{pn::kToastIdKey, kNetTechChangedToastId},
                               {pn::kToastMessageKey, message},
                               {pn::kToastTitleKey, title}});
}

// ---- Identity ----

void KVWWANDevice::updateDeviceInfo() {
    // All four queries must succeed: one failure leaves infoDict_ and info_ as they were. A query
    // that succeeds but can't be parsed is milder and costs only its own field.
    if (!isOpen()) return;
    const auto model = Commands::sendGetDeviceModelCommand();
    if (!execute(model)) return;
    const auto vendor = Commands::sendGetDeviceVendorCommand();
    if (!execute(vendor)) return;
    const auto firmware = Commands::sendGetDeviceFirmwareCommand();
    if (!execute(firmware)) return;
    const auto imei = Commands::sendGetDeviceIMEICommand();
    if (!execute(imei)) return;
    auto answer = [](const std::shared_ptr<KVATCommand>& command) { return command->response().value_or(QString()); };
    const std::pair<const char*, std::optional<QString>> fields[] = {
        {"model", pn::answers::parseModel(answer(model))},
        {"manufacturer", pn::answers::parseManufacturer(answer(vendor))},
        {"firmware", pn::answers::parseRevision(answer(firmware))},
        {"imei", pn::answers::parseImei(answer(imei))},
    };
    // Starting from the stored values lets an unreadable field keep its earlier one: with a new
    // firmware text but an unreadable IMEI, the dictionary gets the new firmware and keeps the old
    // IMEI.
    QVariantMap merged = infoDict_;
    bool any = false;
    for (const auto& field : fields) {
        if (!field.second) continue;
        merged.insert(QString::fromLatin1(field.first), *field.second);
        any = true;
    }
    if (!any) {
        LC_LOG_VERBOSE("Warning device info can no be parsed");
        // Only the text is cleared; infoDict_ keeps the last readable values.
        change(info_, QString(), &KVWWANDevice::infoChanged);
        return;
    }
    LC_LOG_VERBOSE("model %s vendor %s firm %s imei %s", utf8(merged.value("model").toString()).constData(),
                   utf8(merged.value("manufacturer").toString()).constData(),
                   utf8(merged.value("firmware").toString()).constData(),
                   utf8(merged.value("imei").toString()).constData());
    change(infoDict_, merged, &KVWWANDevice::infoDictChanged);
    change(info_, buildDeviceInfoString(merged), &KVWWANDevice::infoChanged);
}

// Besides building the text, this updates manufacAndModel_, so it is not a pure formatter. That
// property uses trimmed values, while the text takes them as stored.
QString KVWWANDevice::buildDeviceInfoString(const QVariantMap& infoDict) {
    const QString model = infoDict.value(QStringLiteral("model")).toString().trimmed();
    const QString maker = infoDict.value(QStringLiteral("manufacturer")).toString().trimmed();
    // Both values go in with one arg() call, so a "%2" inside the manufacturer is not taken for a
    // placeholder. If both are empty the result is still " - ", not an empty string.
    change(manufacAndModel_, QStringLiteral("%1 - %2").arg(maker, model), &KVWWANDevice::manufacAndModelChanged);
    return pn::fillLocalizedFormat(localized(QStringLiteral("window.dock.help.device.info.text")),
                                   {infoDict.value(QStringLiteral("model")).toString(),
                                    infoDict.value(QStringLiteral("manufacturer")).toString(),
                                    infoDict.value(QStringLiteral("firmware")).toString(),
                                    infoDict.value(QStringLiteral("imei")).toString()});
}

// ---- Maintenance cycle ----

void KVWWANDevice::startMaintenanceCycle() {
    // A second start is ignored, so at most one timer runs. Its callback holds a bare `this`, so
    // the cycle must be stopped before the device goes away.
    if (maintenanceTimer_ != 0) return;
    maintenanceTimer_ = services_.scheduler.every(kMaintenanceInterval, [this] { updateDevice(); });
    updateDevice();
}

// Only the timer stops. An update already queued is not cancelled here, and its result is still
// taken in while the device exists.
void KVWWANDevice::stopMaintenanceCycle() {
    if (maintenanceTimer_ == 0) return;
    services_.scheduler.cancel(maintenanceTimer_);
    maintenanceTimer_ = 0;
}

void KVWWANDevice::updateDevice() {
    if (!isOpen()) {
        LC_LOG_VERBOSE("closed port avoid update");
        return;
    }
    // With the radio off a tick only checks the radio state; the full update waits for a later
    // tick, and also for a ready PIN.
    if (!isRadioEnabled_) {
        updateRadioStatus();
        return;
    }
    if (pinStatus_ != kPinStatusReady) return;
    // One update at a time: a slow modem makes the cycle skip ticks rather than pile them up.
    if (isUpdatePending()) return;
    // On a modem with zones enabled, every fourth update includes the zone: those with updateStep_
    // at 3, 7, 11 and so on. The step advances only when an update is queued, so skipped ticks
    // don't shift the count.
    const bool updateZone = isMultiZoneCapable() && isMultiZoneEnabled() && updateStep_ % 4 == 3;
    ++updateStep_;
    auto update = std::make_shared<KVUpdateDeviceCommand>(
        [self = QPointer<KVWWANDevice>(this)](const KVDeviceUpdate& result) {
            if (self) self->deviceUpdateFinished(result);
        },
        technologyDecoders(), updateZone);
    update->setAsksEpsRegistration(asksEpsRegistration_);
    // pendingUpdate_ does not own the update, so the port has to keep it alive until it has run.
    pendingUpdate_ = update;
    controlPort_->queueOperation(update);
}

// An update that no longer exists and one that has finished both count as not pending, so nobody
// has to clear pendingUpdate_.
bool KVWWANDevice::isUpdatePending() const {
    const auto pending = pendingUpdate_.lock();
    return pending && !pending->isFinished();
}

void KVWWANDevice::setResponding(bool responding) {
    if (responding == isResponding_) return;
    if (responding)
        LC_LOG_VERBOSE("Modem %s answers again", utf8(name_).constData());
    else
        LC_LOG_WARN("Modem %s is not responding", utf8(name_).constData());
    isResponding_ = responding;
    emit isRespondingChanged();
}

void KVWWANDevice::deviceUpdateFinished(const KVDeviceUpdate& update) {
    // An unanswered update only counts towards the not-responding limit and leaves signal,
    // technology and registration alone. One answered update resets the count, so the limit is
    // reached only by silent updates in a row.
    if (!update.answered) {
        if (++silentUpdates_ >= kSilentUpdatesBeforeNotResponding) setResponding(false);
        return;
    }
    silentUpdates_ = 0;
    setResponding(true);

    if (update.signal)
        setSignalFromRssi(update.signal->rssi);
    else
        LC_LOG_VERBOSE("Error getting signal level");
    if (update.networkSelectionMode)
        change(networkSelectionMode_, *update.networkSelectionMode, &KVWWANDevice::networkSelectionModeChanged);
    // An operator answer that could not be read leaves the technology as it was.
    if (update.decodedNetworkTech && *update.decodedNetworkTech != pn::kTechnologyUnknown) {
        // A known decoded technology takes precedence over the raw value. The raw value is looked
        // at only when that is missing or unknown, and with neither present both technology and
        // label stay as they were.
        setNetworkTechnology(*update.decodedNetworkTech);
        updateTechlabel();
    } else if (update.networkTech) {
        // The family's decoder has already been asked in this update; asking again would only repeat it.
        setNetworkTechnology(update.familyDecoderRan ? pn::kTechnologyUnknown
                                                     : decodeNetworkTechnology(*update.networkTech));
        updateTechlabel();
    }
    if (update.carrierName) setTheCarrierName(*update.carrierName);
    if (update.epsRegistrationRefused) asksEpsRegistration_ = false;
    // Registration comes after the technology because entering home or roaming shows a toast
    // worded from networkTechnology_; handled earlier, it would name the technology of the
    // previous update.
    updateForNetworkRegistration(update.networkRegistration, update.networkRegistrationBasic,
                                 update.epsRegistration);
    if (update.zoneRaw && update.zoneFlags) updateCurrentZone(*update.zoneRaw, *update.zoneFlags);
}
