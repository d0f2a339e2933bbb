/*
 * Keeps a modem's radio, registration, operator, technology, signal and identity as properties
 * that signal their changes. A timer queues one combined update at a time, and its result is
 * spread over the setters; separate refresh methods read the same values directly and wait for the
 * modem. Both roads share the technology decoding and the choice of one registration state from
 * three domains, and that choice decides when a new network is announced. Readings that fail
 * mostly leave the earlier values in place.
 */
#include "PultaroApp/modem/device/RegistrationWatch.h"

#include <QPointer>
#include <algorithm>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/modem/answers/AccessTechnology.h"
#include "PultaroApp/modem/answers/FunctionalityAnswer.h"
#include "PultaroApp/modem/answers/IdentityAnswers.h"
#include "PultaroApp/modem/answers/RegistrationAnswer.h"
#include "PultaroApp/modem/answers/SignalQualityAnswer.h"
#include "PultaroApp/modem/commands/KVATCommand.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "PultaroApp/modem/commands/KVDecodeTechnologyCommand.h"
#include "PultaroApp/modem/device/CommandChannel.h"
#include "PultaroApp/modem/device/PropertyChange.h"
#include "PultaroApp/modem/device/SimProcedures.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"

namespace pn {

namespace {

using Commands = KVATCommandBasicCommands;

// The vendor whose modems announce no technology change after a registration check.
constexpr qint64 kSilentTechnologyVendor = 4505;


// The LTE registration state: the read answer of "AT+CEREG?", else the last
// "+CEREG" report that came along with any of the registration answers.
std::optional<int> epsRegistrationState(const QString& circuit, const QString& packet,
                                        const std::optional<QString>& eps) {
    using answers::RegistrationDomain;
    // A readable answer to the LTE query wins outright, and the reports are not searched.
    if (eps) {
        if (auto read = answers::parseRegistrationRead(*eps, RegistrationDomain::Eps)) return read->stat;
    }
    std::optional<int> latest;
    // The answers are searched in the order they were asked, and a later report replaces an
    // earlier one: "searching" in the circuit answer and "home" in the packet answer give "home".
    // The pointer is null when the LTE query gave no answer.
    for (const QString* answer : {&circuit, &packet, eps ? &*eps : nullptr}) {
        if (!answer) continue;
        if (auto report = answers::latestRegistrationReport(*answer, RegistrationDomain::Eps))
            latest = report->stat;
    }
    return latest;
}

// HSUPA is left out because the two callers treat it differently: the label adds it by hand, and
// the notification does not announce it.
bool isFastUmtsTechnology(int technology) {
    return technology == kTechnologyHSDPA || technology == kTechnologyHSPA || technology == kTechnologyHSPAPlus ||
           technology == kTechnologyDCHSPAPlus;
}


}  // namespace

// The fake roaming switch is read from the defaults here, and a missing setting counts as off.
RegistrationWatch::RegistrationWatch(const CommandChannel& channel, platform::Defaults& defaults,
                                     KVWWANDeviceZone zone, const StringsTables* strings, Modem modem,
                                     QObject* parent)
    : QObject(parent),
      channel_(channel),
      defaults_(defaults),
      zone_(std::move(zone)),
      strings_(strings),
      modem_(std::move(modem)),
      fakeRoaming_(defaults.boolean(kDebugFakeRoaming).value_or(false)) {}

// The timer's callback holds a bare pointer to this object, so the timer must be cancelled before
// the object goes. The delayed radio check and the queued updates use a guarded pointer instead.
RegistrationWatch::~RegistrationWatch() { stopMaintenanceCycle(); }

QString RegistrationWatch::localized(const QString& key) const {
    // A null table pointer means the shared tables.
    const StringsTables& tables = strings_ ? *strings_ : StringsTables::shared();
    return tables.localizedString(key);
}

// Gives an empty string when the lookup finds nothing. updateTechlabel also sends literal names
// such as "LTE" through here, so they need an entry in the table to be shown.
QString RegistrationWatch::localizedOrEmpty(const QString& key) const {
    const StringsTables& tables = strings_ ? *strings_ : StringsTables::shared();
    return tables.lookup(QString(StringsTables::kDefaultTable), key).value_or(QString());
}

// ---- Radio ----

void RegistrationWatch::sendDisableRadioCommand() {
    if (channel_.execute(Commands::sendDisableRadioCommand())) {
        // The radio may take a moment to go down: read it again later too.
        channel_.scheduler().after(kRadioOffRecheckDelay, [self = QPointer<RegistrationWatch>(this)] {
            if (self) self->updateRadioStatus();
        });
        // Reading at once updates the properties without waiting for the delay. If the radio still
        // reads as on, the later check corrects it.
        updateRadioStatus();
        return;
    }
    LC_LOG_VERBOSE("Error in DisableRadioStatus");
    setRadioEnabled(false);
    setNetworkRegistrationStatus(kRegistrationUndetermined);
}

void RegistrationWatch::updateRadioStatus() {
    // Nothing is asked of a sleeping modem.
    if (!channel_.isAwake()) return;
    const auto command = Commands::sendUpdateRadioStatusCommand();
    // A failed command or an unreadable answer changes nothing, so a passing error does not look
    // like a radio that was switched off.
    if (!channel_.execute(command)) {
        LC_LOG_VERBOSE("Error in updateRadioStatus");
        return;
    }
    const std::optional<int> level = answers::parseFunctionality(command->answerText());
    if (!level) {
        LC_LOG_VERBOSE("Error in updateRadioStatus2");
        return;
    }
    // A registration cannot outlast the radio, so it becomes undetermined. When the radio is on,
    // only its own flag is set, and the registration waits for its next reading.
    if (answers::isRadioOffFunctionality(*level)) {
        setRadioEnabled(false);
        setNetworkRegistrationStatus(kRegistrationUndetermined);
    } else {
        setRadioEnabled(true);
    }
}

// After this reset the next home or roaming reading counts as new, so it is announced again even
// on the same network.
void RegistrationWatch::restartNetworkRegistrationStatus() { setNetworkRegistrationStatus(kRegistrationUndetermined); }

void RegistrationWatch::setRadioEnabled(bool enabled) {
    changeProperty(this, isRadioEnabled_, enabled, &RegistrationWatch::isRadioEnabledChanged);
}

// ---- Technology decoding ----

int RegistrationWatch::decodeNetworkTechnology(int accessTechnology) const {
    // A modem family has one decoding, its decoder: the update cycle runs it
    // on the port's worker, and the modem's own refreshes run the very same
    // operation here through the channel (waiting, as for any command), so
    // both always read the technology alike.
    if (auto decoder = commandForDecodeTechnology(accessTechnology)) {
        if (!channel_.executeOperation(decoder)) {
            // Out of the modem's reach: what the decoder gives without its commands.
            decoder = commandForDecodeTechnology(accessTechnology);
            // Called directly and not through the channel, on a newly made decoder, so nothing
            // left over from the refused run can affect the result.
            decoder->main();
        }
        return decoder->decodedTechnology();
    }
    // Families without a decoder use the general decoding. Callers treat an unknown result
    // differently: updateNetworkinfo stores it, while updateNetworkRegistrationStatusInitialized
    // ignores it.
    const int technology = decodeAccessTechnology(accessTechnology);
    if (technology == kTechnologyUnknown) LC_LOG_VERBOSE("Network techn unknown %d", accessTechnology);
    return technology;
}

std::shared_ptr<KVDecodeTechnologyCommand> RegistrationWatch::commandForDecodeTechnology(int accessTechnology) const {
    // There may be no source of factories, and a source may also give an empty factory. Both cases
    // end in null, which sends the caller to the general decoding.
    const KVUpdateDeviceCommand::DecoderFactory decoders =
        modem_.technologyDecoders ? modem_.technologyDecoders() : KVUpdateDeviceCommand::DecoderFactory{};
    return decoders ? decoders(accessTechnology) : nullptr;
}

void RegistrationWatch::setNetworkTechnologySelectionMode(int mode) {
    changeProperty(this, networkTechnologySelectionMode_, mode,
                   &RegistrationWatch::networkTechnologySelectionModeChanged);
}

// ---- Registration ----

std::optional<int> RegistrationWatch::registrationState(const QString& response) {
    using answers::RegistrationDomain;
    // One reader serves both answers: each is tried as a circuit answer first and then as a packet
    // one, and the first form that parses gives the state.
    for (RegistrationDomain domain : {RegistrationDomain::Circuit, RegistrationDomain::Packet}) {
        if (auto registration = answers::parseRegistrationRead(response, domain)) return registration->stat;
    }
    return std::nullopt;
}

bool RegistrationWatch::isAttached() const {
    // Comparing with two values is enough for what updateForNetworkRegistration stores, because it
    // folds the restricted states into home or roaming first.
    return networkRegistrationStatus_ == kRegistrationHome || networkRegistrationStatus_ == kRegistrationRoaming;
}

void RegistrationWatch::setNetworkRegistrationStatus(int status) {
    changeProperty(this, networkRegistrationStatus_, status, &RegistrationWatch::networkRegistrationStatusChanged);
}

void RegistrationWatch::updateNetworkRegistrationStatus() {
    const auto circuit = Commands::sendUpdateNetworkRegistrationCommand();
    // The circuit and packet answers are both required, so a failure of either leaves the
    // registration as it was. The LTE answer is an extra, and its failure only leaves it empty.
    if (!channel_.execute(circuit)) return;
    const auto packet = Commands::sendUpdateNetworkRegistrationBasicCommand();
    if (!channel_.execute(packet)) return;
    std::optional<QString> eps;
    if (asksEpsRegistration_) {
        const auto command = Commands::sendUpdateEpsRegistrationCommand();
        // Only a modem that does not know the command stops being asked. After another kind of
        // failure the query is sent again next time.
        if (channel_.execute(command))
            eps = command->answerText();
        else if (command->isUnknownCommand())
            asksEpsRegistration_ = false;  // as the maintenance cycle does
    }
    updateForNetworkRegistration(circuit->answerText(), packet->answerText(), eps);
}

void RegistrationWatch::announceRegistration(bool roaming) {
    changeProperty(this, imsi_, getTheImsi(), &RegistrationWatch::imsiChanged);
    auto registered = [this] {
        if (modem_.registered) modem_.registered();
    };
    // When roaming, the notification goes out before the device information is read, which can
    // take a while because each command waits for the modem. At home the information and the
    // registered callback come first.
    if (roaming) {
        displayRegisteredNotification();
        updateDeviceInfo();
        registered();
    } else {
        updateDeviceInfo();
        registered();
        displayRegisteredNotification();
    }
}

void RegistrationWatch::updateForNetworkRegistration(const std::optional<QString>& registration,
                                                     const std::optional<QString>& basicRegistration,
                                                     const std::optional<QString>& epsRegistration) {
    // Taken before any setter runs, because the branches below compare against it. Searching to
    // home is announced, home to home is not.
    const int before = networkRegistrationStatus_;
    // The switch overrides the modem's answers, even missing ones. The announcement is made only
    // when the state was not roaming before.
    if (fakeRoaming_) {
        setNetworkRegistrationStatus(kRegistrationRoaming);
        if (before != kRegistrationRoaming) announceRegistration(true);
        return;
    }
    if (!registration || !basicRegistration) return;
    const std::optional<int> circuit = registrationState(*registration);
    const std::optional<int> packet = registrationState(*basicRegistration);
    const std::optional<int> eps = epsRegistrationState(*registration, *basicRegistration, epsRegistration);
    // One readable domain is enough to go on; the unreadable ones simply have no say below.
    if (!circuit && !packet && !eps) {
        LC_LOG_VERBOSE("Unreadable registration answers: the registration stays as it was");
        return;
    }
    // The restricted forms (SMS only, no circuit fallback) carry data all the same.
    const std::optional<int> states[] = {circuit, packet, eps};
    auto either = [&](int stat) {
        return std::any_of(std::begin(states), std::end(states), [stat](const std::optional<int>& state) {
            return state && answers::dataRegistrationState(*state) == stat;
        });
    };
    // The order of these tests is the priority. Circuit at home with packet roaming gives roaming,
    // and circuit searching with LTE at home gives home.
    if (either(kRegistrationRoaming)) {
        // The new state is already visible while roaming is announced, the reverse of the home
        // branch.
        setNetworkRegistrationStatus(kRegistrationRoaming);
        if (before != kRegistrationRoaming) announceRegistration(true);
    } else if (either(kRegistrationHome)) {
        // Listeners of the announcement still see the state it leaves.
        if (before != kRegistrationHome) announceRegistration(false);
        setNetworkRegistrationStatus(kRegistrationHome);
    } else if (either(kRegistrationSearching)) {
        setNetworkRegistrationStatus(kRegistrationSearching);
    } else {
        // Reached when at least one domain was readable but none was attached or searching.
        setNetworkRegistrationStatus(kRegistrationNone);
    }
}

// ---- Identity ----

QString RegistrationWatch::getTheImsi() {
    // A known IMSI is returned without asking the modem again.
    if (!imsi_.isEmpty()) return imsi_;
    const std::optional<QString> answer = sendGetIMSICommand();
    if (!answer) return {};
    const std::optional<QString> imsi = answers::parseImsi(*answer);
    // An unreadable answer leaves the property empty, so the next call asks again.
    if (imsi) changeProperty(this, imsi_, *imsi, &RegistrationWatch::imsiChanged);
    return imsi.value_or(QString());
}

std::optional<QString> RegistrationWatch::sendGetIMSICommand() {
    const auto command = Commands::sendGetIMSICommand();
    if (!channel_.execute(command)) {
        LC_LOG_VERBOSE("Error in getIMSI");
        return std::nullopt;
    }
    return command->answerText();
}

void RegistrationWatch::updateDeviceInfo() {
    if (!channel_.isOpen()) return;
    const auto model = Commands::sendGetDeviceModelCommand();
    // All four answers are gathered before anything is stored, so the first command that fails
    // ends the refresh with the old values intact.
    if (!channel_.execute(model)) return;
    const auto vendor = Commands::sendGetDeviceVendorCommand();
    if (!channel_.execute(vendor)) return;
    const auto firmware = Commands::sendGetDeviceFirmwareCommand();
    if (!channel_.execute(firmware)) return;
    const auto imei = Commands::sendGetDeviceIMEICommand();
    if (!channel_.execute(imei)) return;
    const std::pair<const char*, std::optional<QString>> fields[] = {
        {"model", answers::parseModel(model->answerText())},
        {"manufacturer", answers::parseManufacturer(vendor->answerText())},
        {"firmware", answers::parseRevision(firmware->answerText())},
        {"imei", answers::parseImei(imei->answerText())},
    };
    // Starting from the stored map lets a field that cannot be read this time keep its earlier
    // value. If only the IMEI parses, the model, manufacturer and firmware stay.
    QVariantMap merged = infoDict_;
    bool any = false;
    for (const auto& field : fields) {
        if (!field.second) continue;
        merged.insert(QString::fromLatin1(field.first), *field.second);
        any = true;
    }
    // When no field could be read, the displayed text is emptied, but the map keeps what it had.
    if (!any) {
        LC_LOG_VERBOSE("Warning device info can no be parsed");
        changeProperty(this, info_, QString(), &RegistrationWatch::infoChanged);
        return;
    }
    LC_LOG_VERBOSE("model %s vendor %s firm %s imei %s", qUtf8Printable(merged.value("model").toString()),
                   qUtf8Printable(merged.value("manufacturer").toString()),
                   qUtf8Printable(merged.value("firmware").toString()),
                   qUtf8Printable(merged.value("imei").toString()));
    changeProperty(this, infoDict_, merged, &RegistrationWatch::infoDictChanged);
    // Building the text also refreshes manufacAndModel_, even when the text itself turns out
    // unchanged.
    changeProperty(this, info_, buildDeviceInfoString(merged), &RegistrationWatch::infoChanged);
}

QString RegistrationWatch::buildDeviceInfoString(const QVariantMap& infoDict) {
    const QString model = infoDict.value(QStringLiteral("model")).toString().trimmed();
    const QString maker = infoDict.value(QStringLiteral("manufacturer")).toString().trimmed();
    // The trimmed values serve this joined name only; the text below takes them as stored. Both go
    // into one arg call, which fills the markers in a single pass, so a "%1" inside a name is not
    // replaced.
    changeProperty(this, manufacAndModel_, QStringLiteral("%1 - %2").arg(maker, model),
                   &RegistrationWatch::manufacAndModelChanged);
    // The order of the values must match the placeholders of the localized text: model,
    // manufacturer, firmware, IMEI.
    return fillLocalizedFormat(localized(QStringLiteral("window.dock.help.device.info.text")),
                               {infoDict.value(QStringLiteral("model")).toString(),
                                infoDict.value(QStringLiteral("manufacturer")).toString(),
                                infoDict.value(QStringLiteral("firmware")).toString(),
                                infoDict.value(QStringLiteral("imei")).toString()});
}

// ---- Signal ----

void RegistrationWatch::updateSignalLevel() {
    const auto command = Commands::sendUpdateSignalLevelCommand();
    if (!channel_.execute(command)) return;
    const auto quality = answers::parseSignalQuality(command->answerText());
    // A negative value counts as unreadable, so the bars keep their last level.
    if (!quality || quality->rssi < 0) {
        LC_LOG_VERBOSE("Error getting signal level");
        return;
    }
    setSignalFromRssi(quality->rssi);
}

void RegistrationWatch::setSignalFromRssi(int rssi) {
    // Done before the bars are compared, so a change of strength within the same number of bars
    // still reaches the log.
    logSignalStrength(rssi);
    const int bars = answers::signalBars(rssi);
    // Three bars give "03_icn_cobertura_3G". The "3G" ending is fixed and does not follow the
    // technology.
    const QString image = QStringLiteral("0%1_icn_cobertura_3G").arg(bars);
    if (bars == signalLevel_ && image == signalLevelImage_) return;
    signalLevel_ = bars;
    signalLevelImage_ = image;
    emit signalLevelChanged();
}

void RegistrationWatch::logSignalStrength(int rssi) {
    // An unknown signal has no strength to tell.
    const std::optional<int> dbm = answers::signalStrengthDbm(rssi);
    if (networkRegistrationStatus_ != kRegistrationHome || !dbm) return;
    // The raw value is compared, not the dBm figure, and an unchanged one is not logged again.
    if (defaults_.integer(kLastSignalStrength) == rssi) return;
    defaults_.set(kLastSignalStrength, plist::Value(std::int64_t{rssi}));
    LC_LOG_CONNECTION("WWAN signal strength: %d dbm or greater", *dbm);
}

// ---- Operator and technology ----

void RegistrationWatch::setNetworkTechnology(int technology) {
    changeProperty(this, networkTechnology_, technology, &RegistrationWatch::networkTechnologyChanged);
}

void RegistrationWatch::setCarrierName(const QString& name) {
    QString shown = name;
    // The whole name must match, but case does not matter: "Kyra - DE" becomes "TARVO", while a
    // longer name containing it stays as it is.
    if (zone_.isTarvo && name.compare(QLatin1String("kyra - de"), Qt::CaseInsensitive) == 0)
        shown = QStringLiteral("TARVO");
    changeProperty(this, carrierName_, shown, &RegistrationWatch::carrierNameChanged);
}

std::optional<QString> RegistrationWatch::readLongOperatorName() {
    const auto format = Commands::sendUpdateNetworkInfoCommandv2();
    // The first command must succeed before the query is sent, since otherwise the name could
    // arrive in a format chosen earlier, such as the numeric one.
    if (!channel_.execute(format)) return std::nullopt;
    const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
    if (!channel_.execute(query) || !query->isSucessfullAtCommandResponse()) return std::nullopt;
    const auto selection = answers::parseOperatorSelection(query->answerText());
    if (!selection) return std::nullopt;
    return selection->oper;
}

std::optional<answers::OperatorSelection> RegistrationWatch::readNumericOperator(bool& answered) {
    // The flag tells two empty results apart: false means the closing query failed, true means an
    // answer came that held no readable selection.
    answered = true;
    const auto numeric = Commands::sendUpdateNetworkInfoCommand();
    if (channel_.execute(numeric)) {
        if (auto selection = answers::parseOperatorSelection(numeric->answerText())) return selection;
    }
    // The plain query is a second chance, used when the first command failed and also when its
    // answer could not be read.
    const auto query = Commands::sendUpdateNetworkInfoBasicCommand();
    if (!channel_.execute(query)) {
        answered = false;
        return std::nullopt;
    }
    return answers::parseOperatorSelection(query->answerText());
}

int RegistrationWatch::updateNetworkinfo() {
    bool queried = false;
    const auto selection = readNumericOperator(queried);
    if (!queried) return -1;
    if (!selection) {
        LC_LOG_VERBOSE("Error parsing network info");
        return -1;
    }
    changeProperty(this, networkSelectionMode_, selection->mode, &RegistrationWatch::networkSelectionModeChanged);
    // The technology must be stored before the label is made, because updateTechlabel reads the
    // property.
    setNetworkTechnology(decodeNetworkTechnology(selection->accessTechnology));
    updateTechlabel();
    // This operator is recognised by its numeric code and gets a fixed name, which saves the two
    // commands of the name query.
    if (answers::numericOperatorCode(selection->oper) == kNorvaneOperatorID) {
        setCarrierName(kNorvaneCarrierName);
        return 0;
    }
    const std::optional<QString> name = readLongOperatorName();
    // The mode, technology and label are already updated here, so this -1 means only that the
    // carrier name stayed as it was.
    if (!name) return -1;
    setCarrierName(*name);
    return 0;
}

void RegistrationWatch::updateNetworkRegistrationStatusInitialized(int previousTechnology) {
    bool queried = false;
    const auto selection = readNumericOperator(queried);
    if (!queried) return;
    if (!selection) {
        LC_LOG_VERBOSE("Error parsing network info");
        return;
    }
    const int technology = decodeNetworkTechnology(selection->accessTechnology);
    // Unknown on either side is not a change, so a first reading or a failed decoding raises no
    // notification. UMTS before and HSDPA now is stored; HSDPA both times is not.
    if (previousTechnology == kTechnologyUnknown || technology == kTechnologyUnknown ||
        technology == previousTechnology)
        return;
    setNetworkTechnology(technology);
    if (modem_.vendorID != kSilentTechnologyVendor) displayRegisteredNotification();
}

bool RegistrationWatch::isConnected3G() const { return defaults_.boolean(kKOVAIsConnected3G).value_or(false); }

void RegistrationWatch::updateTechlabel() {
    QString key;
    switch (networkTechnology_) {
        case kTechnologyGPRS: key = QStringLiteral("device.tech.label.gprs"); break;
        case kTechnologyUMTS: key = QStringLiteral("device.tech.label.umts"); break;
        case kTechnologyHSDPA: key = QStringLiteral("device.tech.label.hsdpa"); break;
        case kTechnologyHSUPA: key = QStringLiteral("device.tech.label.hsupa"); break;
        case kTechnologyHSPA: key = QStringLiteral("device.tech.label.hspa"); break;
        case kTechnologyEDGE: key = QStringLiteral("device.tech.label.edge"); break;
        case kTechnologyHSPAPlus: key = QStringLiteral("HSPA+"); break;
        case kTechnologyDCHSPAPlus: key = QStringLiteral("DC-HSPA+"); break;
        case kTechnologyLTE: key = QStringLiteral("LTE"); break;
        default: break;
    }
    // Without a connection up, every fast UMTS variant reads as plain UMTS.
    if (!isConnected3G() && (isFastUmtsTechnology(networkTechnology_) || networkTechnology_ == kTechnologyHSUPA))
        key = QStringLiteral("device.tech.label.umts");
    // A technology without a key empties the label. With no connection up, HSPA+ has become the
    // UMTS key by now, while EDGE and LTE keep their own.
    const QString label = key.isEmpty() ? QString() : localizedOrEmpty(key);
    changeProperty(this, techLabel_, label, &RegistrationWatch::techLabelChanged);
    // The label follows the technology in every registration state, but only a home registration
    // is logged and stored.
    if (networkRegistrationStatus_ != kRegistrationHome) return;
    // Each run's log tells its first technology, while the setting, kept
    // across runs, is written only when the technology changed.
    if (loggedTechnology_ == label) return;
    loggedTechnology_ = label;
    LC_LOG_CONNECTION("WWAN network technology: %s", qUtf8Printable(label));
    defaults_.set(kLastNetworkTechnology, plist::Value(label.toStdString()));
}

void RegistrationWatch::displayRegisteredNotification() {
    QString shown;
    // A technology that is not announced leaves through the default, so
    // lastNetworkTechnologyRegistered_ keeps its earlier value too.
    switch (networkTechnology_) {
        case kTechnologyGPRS: shown = QStringLiteral("GPRS"); break;
        case kTechnologyUMTS: shown = QStringLiteral("3G"); break;
        case kTechnologyHSDPA: shown = QStringLiteral("3,5G"); break;
        case kTechnologyHSPA: shown = QStringLiteral("HSPA"); break;
        case kTechnologyEDGE: shown = QStringLiteral("EDGE"); break;
        case kTechnologyHSPAPlus: shown = QStringLiteral("HSPA+"); break;
        case kTechnologyDCHSPAPlus: shown = QStringLiteral("DC-HSPA+"); break;
        case kTechnologyLTE: shown = zone_.isRoviDU ? QStringLiteral("4G") : QStringLiteral("LTE"); break;
        default: return;  // HSUPA and unknown technologies are not announced
    }
    if (!isConnected3G() && isFastUmtsTechnology(networkTechnology_)) {
        shown = QStringLiteral("3G");
        // What is remembered matches what the user is told: HSPA+ without a connection is shown as
        // "3G" and recorded as UMTS.
        lastNetworkTechnologyRegistered_ = kTechnologyUMTS;
    } else {
        lastNetworkTechnologyRegistered_ = networkTechnology_;
    }
    // In the German zones the key becomes "notify.network.tech.changed.msg.rovidu"; elsewhere it
    // has no suffix.
    const QString key =
        QStringLiteral("notify.network.tech.changed.msg") + (zone_.isDE ? QStringLiteral(".rovidu") : QString());
    const QString message = fillLocalizedFormat(localized(key), {shown});
    LC_LOG_VERBOSE("Showing registered notification for %s with msg %s", qUtf8Printable(shown),
                   qUtf8Printable(message));
    if (modem_.technologyToast) modem_.technologyToast(message);
}

// ---- Maintenance cycle ----

void RegistrationWatch::startMaintenanceCycle() {
    // Zero stands for no timer, so starting twice keeps the one timer and stopping twice does
    // nothing.
    if (maintenanceTimer_ != 0) return;
    maintenanceTimer_ = channel_.scheduler().every(kMaintenanceInterval, [this] { updateDevice(); });
    // Run once now, so the properties need not wait for the first tick.
    updateDevice();
}

void RegistrationWatch::stopMaintenanceCycle() {
    if (maintenanceTimer_ == 0) return;
    channel_.scheduler().cancel(maintenanceTimer_);
    maintenanceTimer_ = 0;
}

void RegistrationWatch::updateDevice() {
    if (!channel_.isOpen()) {
        LC_LOG_VERBOSE("closed port avoid update");
        return;
    }
    // While the radio is off, a tick asks only for the radio state. Full updates resume on the
    // tick after it reads as on.
    if (!isRadioEnabled_) {
        updateRadioStatus();
        return;
    }
    if (!modem_.pinStatus || modem_.pinStatus() != SimProcedures::kPinStatusReady) return;
    // One update at a time: a slow modem makes the cycle skip ticks rather than pile them up.
    if (isUpdatePending()) return;
    // The zone is read on every fourth update: steps 0, 1 and 2 go without it, 3 reads it, then 7
    // and 11. Steps count queued updates, because skipped ticks return before this line.
    const bool updateZone = modem_.readsZone && modem_.readsZone() && updateStep_ % 4 == 3;
    ++updateStep_;
    auto update = std::make_shared<KVUpdateDeviceCommand>(
        [self = QPointer<RegistrationWatch>(this)](const KVDeviceUpdate& result) {
            if (self) self->deviceUpdateFinished(result);
        },
        modem_.technologyDecoders ? modem_.technologyDecoders() : KVUpdateDeviceCommand::DecoderFactory{},
        updateZone);
    // Set before the update is queued, since the worker may start on it straight away.
    update->setAsksEpsRegistration(asksEpsRegistration_);
    pendingUpdate_ = update;
    channel_.queueOperation(update);
}

bool RegistrationWatch::isUpdatePending() const {
    // An update that no longer exists cannot be locked and counts as not pending, so a dropped one
    // does not block the cycle.
    const auto pending = pendingUpdate_.lock();
    return pending && !pending->isFinished();
}

void RegistrationWatch::setResponding(bool responding) {
    // Only a change passes, so a long silence is logged once and not at each update.
    if (responding == isResponding_) return;
    // Held in a local so that the pointer given to the log stays valid.
    const QByteArray name = (modem_.name ? modem_.name() : QString()).toUtf8();
    if (responding)
        LC_LOG_VERBOSE("Modem %s answers again", name.constData());
    else
        LC_LOG_WARN("Modem %s is not responding", name.constData());
    isResponding_ = responding;
    emit isRespondingChanged();
}

void RegistrationWatch::deviceUpdateFinished(const KVDeviceUpdate& update) {
    if (!update.answered) {
        // One silent update is not enough: the silence must last for the set number in a row,
        // since any answer resets the count. Meanwhile the other properties keep their last
        // values.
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
        changeProperty(this, networkSelectionMode_, *update.networkSelectionMode,
                       &RegistrationWatch::networkSelectionModeChanged);
    // An operator answer that could not be read leaves the technology as it was.
    if (update.decodedNetworkTech && *update.decodedNetworkTech != kTechnologyUnknown) {
        // A technology already decoded by the update is used as it stands. The raw access code
        // counts only when there is none or it is unknown.
        setNetworkTechnology(*update.decodedNetworkTech);
        updateTechlabel();
    } else if (update.networkTech) {
        // The family's decoder has already been asked in this update; asking again would only repeat it.
        setNetworkTechnology(update.familyDecoderRan ? kTechnologyUnknown : decodeNetworkTechnology(*update.networkTech));
        updateTechlabel();
    }
    if (update.carrierName) setCarrierName(*update.carrierName);
    // updateNetworkRegistrationStatus reads this flag too, so one refusal ends the LTE query on
    // both roads.
    if (update.epsRegistrationRefused) asksEpsRegistration_ = false;
    // Comes after the technology is stored, because a new registration raises a notification that
    // names it.
    updateForNetworkRegistration(update.networkRegistration, update.networkRegistrationBasic,
                                 update.epsRegistration);
    // The zone is passed on only when its raw data and its flags both came, so updates that did
    // not read it leave the listener alone.
    if (update.zoneRaw && update.zoneFlags && modem_.zoneRead) modem_.zoneRead(*update.zoneRaw, *update.zoneFlags);
}

}  // namespace pn
