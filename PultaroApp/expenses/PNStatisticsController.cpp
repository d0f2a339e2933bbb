/*
 * Tracks one connection at a time in current_ and finishes its record when a notification ends or
 * replaces it. Opening sets the start time; closing adds the traffic and end time and writes the
 * record to both files. Opening also tries to schedule a send, which passes through a scheduler
 * timer and startSend() to finishSend(). startSend() notes what it sends in sentRecords_ and
 * sentLog_, so finishSend() can take out just that. closeRecord() has to come before openRecord(),
 * which overwrites current_ and currentIsWWAN_.
 */
#include "PultaroApp/expenses/PNStatisticsController.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QUrl>
#include <QUuid>

#include "PultaroApp/connection/devices/KVNetworkDevice.h"
#include "PultaroApp/connection/manager/KVNetworkManagerNotifications.h"
#include "PultaroApp/connection/wifi/KVWIFIDeviceNotifications.h"
#include "PultaroApp/expenses/SmsUsageHistory.h"
#include "PultaroApp/expenses/UsageReport.h"
#include "PultaroApp/foundation/codecs/Scrambler.h"
#include "PultaroApp/regional/KVRegionalQueries.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

namespace {
const char* const kUserIdKey = "pnID";
const char* const kUrlKey = "urlstats";
constexpr qint64 kMaximumReportBytes = kUsageReportLimits.bytes;
constexpr int kRoamingRegistration = 5;
}  // namespace

PNStatisticsController::PNStatisticsController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    userID_ = QString::fromStdString(services_.defaults.string(kUserIdKey).value_or(std::string()));
    // The id is made once and stored at once, so later starts report under the same one.
    if (userID_.isEmpty()) {
        userID_ = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        services_.defaults.set(kUserIdKey, userID_.toStdString());
    }
    auto& center = services_.notifications;
    // A sender that is not a KVNetworkDevice casts to null, which closes the open record and opens
    // none. A missing registration status reads as 0, not as roaming.
    center.addObserver(this, KVNetworkPrimaryDeviceChanged, {}, [this](const platform::Notification& n) {
        auto* device = qobject_cast<KVNetworkDevice*>(n.sender.value<QObject*>());
        networkPrimaryDeviceChanged(device, n.userInfo.value(QStringLiteral("PNdeviceNetworkRegistrationStatus")).toInt());
    });
    // If both notifications arrive for one change, the second does nothing: ssidChanged() finds
    // the alias already in the open record, or no record at all.
    for (const QString& name : {KVSSIDChangedNotification, KVSSIDChangedNotificationStatistics}) {
        center.addObserver(this, name, {}, [this](const platform::Notification& n) {
            auto* device = qobject_cast<KVNetworkDevice*>(n.sender.value<QObject*>());
            ssidChanged(device != nullptr && device->hasActiveLink());
        });
    }
}

PNStatisticsController::~PNStatisticsController() {
    services_.notifications.removeObserver(this);
    if (sendTimer_ != 0) services_.scheduler.cancel(sendTimer_);
}

QString PNStatisticsController::statsFilename() const { return QDir(services_.folder).filePath("stats.dat"); }
QString PNStatisticsController::reportFilename() const { return QDir(services_.folder).filePath("zorvstats.xml"); }

// ---- Records ----

void PNStatisticsController::networkPrimaryDeviceChanged(KVNetworkDevice* device, int registrationStatus) {
    // Closing comes first even if the same device is announced again, because closeRecord() still
    // needs the old currentIsWWAN_ to pick whose traffic it books.
    if (current_) closeRecord();
    if (device == nullptr || !device->hasActiveLink()) return;
    openRecord(device->technology() == KVWWANTechnology, registrationStatus);
}

void PNStatisticsController::ssidChanged(bool linkUp) {
    const QString alias = services_.sources.currentSSIDAlias();
    // Acts only on a changed alias during a Wi-Fi record. Starting a record from nothing is left
    // to networkPrimaryDeviceChanged().
    if (!current_ || currentIsWWAN_ || current_->apn == alias) return;
    closeRecord();
    if (linkUp) openRecord(false, 0);
}

// Builds a record from the present settings and devices without touching current_. Traffic and
// timestamps keep their defaults until openRecord() and closeRecord() fill them;
// saveXMLStatistics() may use such a record just for its user and system fields.
PNUsageEntry PNStatisticsController::createAndInitUsageEntry(bool wwan) const {
    PNUsageEntry entry;
    entry.userID = userID_;
    entry.osID = services_.sources.osVersionId();
    entry.versionID = services_.versionID;
    // For the gb subzone, or where isDE() holds, the WWAN source tells prepaid from contract.
    // Elsewhere the billing setting decides, and an unset one counts as contract (2).
    if (!services_.sources.hasWwanDevice()) {
        entry.userType = 0;
    } else if (services_.regional.subZone().toLower() == QLatin1String("gb") || services_.regional.isDE()) {
        entry.userType = services_.sources.wwanIsPrepaid() ? 1 : 2;
    } else {
        entry.userType = services_.defaults.boolean("billing_is_pay_and_go").value_or(false) ? 1 : 2;
    }
    if (wwan) {
        entry.apn = services_.sources.wwanApn().value_or(QString());
        entry.actualdevice = services_.sources.deviceName();
        entry.tech = PNUsageEntry::kTechWWAN;
    } else {
        entry.apn = services_.sources.currentSSIDAlias();
        entry.actualdevice = QStringLiteral("Airport");
        entry.tech = PNUsageEntry::kTechWiFi;
    }
    const PNStatisticsSources::Service service = services_.sources.statisticsService();
    entry.service = zorvIDOfServiceID(service.present, service.id);
    entry.appID = 10;
    entry.domain = 0;
    return entry;
}

void PNStatisticsController::openRecord(bool wwan, int registrationStatus) {
    currentIsWWAN_ = wwan;
    PNUsageEntry entry = createAndInitUsageEntry(wwan);
    if (wwan && registrationStatus == kRoamingRegistration) entry.tech = PNUsageEntry::kTechWWANRoaming;
    // Runs before current_ is set. After a network change the record just closed is already in the
    // report, while the new one stays out until it ends.
    sendDataToServerIfPossible();
    // Floored to whole seconds, then kept as milliseconds: 12.9 s after the epoch gives 12000.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(services_.scheduler.clock().now());
    entry.initialTimestamp = static_cast<std::int64_t>(seconds.time_since_epoch().count()) * 1000;
    entry.finalTimestamp = -1;
    current_ = entry;
}

void PNStatisticsController::closeRecord() {
    if (!current_) return;
    PNUsageEntry entry = *current_;
    current_.reset();
    const auto [received, sent] = services_.sources.sessionTraffic(currentIsWWAN_);
    entry.inTraffic = static_cast<double>(received);
    entry.outTraffic = static_cast<double>(sent);
    const auto seconds = std::chrono::floor<std::chrono::seconds>(services_.scheduler.clock().now());
    // The clock may have been set back since the opening. The end then equals the start, so no
    // duration is negative: start 50000, now 47000 gives 50000.
    entry.finalTimestamp = std::max<std::int64_t>(entry.initialTimestamp,
                                                  static_cast<std::int64_t>(seconds.time_since_epoch().count()) * 1000);
    // writeText() replaces the whole file, so appending means writing the old text plus the new
    // entry. finishSend() relies on the old text staying unchanged at the front.
    const QString log = readText(statsFilename());
    saveXMLStatistics(entry, false);
    if (!writeText(statsFilename(), log + entry.stringValue()))
        LC_LOG_ERROR("failed saving the statistics log");
    currentIsWWAN_ = false;
}

// ---- Files ----

QString PNStatisticsController::readText(const QString& path) const {
    QFile file(path);
    // A missing, unreadable or oversized file gives the same empty text as an empty one; callers
    // cannot tell these apart.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumReportBytes) return {};
    return QString::fromUtf8(file.read(kMaximumReportBytes));
}

bool PNStatisticsController::writeText(const QString& path, const QString& text) {
    if (atomicfile::makeFolders(services_.folder.toStdString()) != 0) return false;
    const QByteArray bytes = text.toUtf8();
    const auto result = atomicfile::replaceFile(path.toStdString(), std::string_view(bytes.data(), bytes.size()), 0600);
    if (!result) LC_LOG_ERROR("%s", result.message.c_str());
    return static_cast<bool>(result);
}

bool PNStatisticsController::saveXMLStatistics(const std::optional<PNUsageEntry>& record, bool onlySMS) {
    UsageReportContext context;
    const PNUsageEntry basis = record ? *record : createAndInitUsageEntry(currentIsWWAN_);
    context.userID = basis.userID;
    context.userType = basis.userType;
    context.country = services_.regional.subZone().toUpper();
    context.osID = basis.osID;
    std::vector<UsageSmsRecord> sms;
    const auto history = services_.defaults.dictionary(expenses::kSmsHistoryKey);
    if (history) {
        for (const auto& [key, value] : *history) {
            const std::string* service = value.find("serviceID") ? value.find("serviceID")->asString() : nullptr;
            const std::string* time = value.find("KVPNTimeStamp") ? value.find("KVPNTimeStamp")->asString() : nullptr;
            sms.push_back({service ? QString::fromStdString(*service) : QString(),
                           time ? QString::fromStdString(*time) : QString()});
        }
    }
    // With onlySMS the record supplies just the context above: an open connection has no final
    // traffic or end time to report yet.
    std::optional<PNUsageEntry> connection = onlySMS ? std::nullopt : record;
    if (connection && connection->tech == PNUsageEntry::kTechWiFi && connection->apn.isEmpty())
        connection->apn = services_.sources.currentSSIDAlias();
    const QString report =
        buildUsageReport(context, readText(reportFilename()), connection, services_.sources.deviceName(), sms);
    if (!writeText(reportFilename(), report)) {
        LC_LOG_ERROR("failed saving the XML user details file");
        return false;
    }
    // Only now that the report carries them may the SMS records go.
    if (history) services_.defaults.set(expenses::kSmsHistoryKey, plist::Dictionary{});
    return true;
}

// ---- Sending ----

void PNStatisticsController::sendDataToServerIfPossible() {
    if (services_.sources.currentServiceId() == QStringLiteral("intranet")) return;
    const auto history = services_.defaults.dictionary(expenses::kSmsHistoryKey);
    // Moves waiting SMS records into the report first, which also creates the file when no
    // connection has been closed yet.
    if (history && !history->empty()) saveXMLStatistics(current_, true);
    if (!QFile::exists(reportFilename())) return;
    // A non-empty address in the defaults wins over the regional one. With neither, the report
    // waits on disk for a later call.
    const std::optional<std::string> userAddress = services_.defaults.string(kUrlKey);
    const std::optional<QString> address = userAddress && !userAddress->empty()
                                               ? std::optional<QString>(QString::fromStdString(*userAddress))
                                               : services_.regional.regionalZORVUrl();
    if (!address || address->isEmpty()) return;
    address_ = *address;
    LC_LOG_VERBOSE("URL STD = %s", qUtf8Printable(address_));
    LC_LOG_VERBOSE("Delay stats for 10s");
    // Restarting the delay merges openings close together into one send: with calls at 0 s and 4 s
    // it starts at 14 s.
    if (sendTimer_ != 0) services_.scheduler.cancel(sendTimer_);
    QPointer<PNStatisticsController> self(this);
    sendTimer_ = services_.scheduler.after(kSendDelay, [self] {
        if (!self) return;
        // The timer has fired, so its id must not be cancelled later; from here isSending()
        // depends on the fetch alone.
        self->sendTimer_ = 0;
        self->startSend();
    });
}

void PNStatisticsController::startSend() {
    // Read after the delay, so records closed during it go along too.
    const QString report = readText(reportFilename());
    if (report.isEmpty()) return;
    if (!network_) network_ = std::make_unique<QNetworkAccessManager>();
    if (!fetch_) fetch_ = std::make_unique<pn::net::BoundedFetch>(*network_, services_.scheduler);
    sentRecords_ = usageReportRecords(report);
    sentLog_ = readText(statsFilename());
    pn::net::FetchRequest request;
    request.url = QUrl(address_);
    request.method = "POST";
    // A form: the scrambled report's Base64 "+", "/" and "=" are escaped, or
    // the server reads each "+" as a space.
    request.body = QByteArray("data=") +
                   QUrl::toPercentEncoding(QByteArray::fromStdString(pn::zorvEncode(report.toStdString())));
    pn::net::FetchRules rules;
    rules.silence = rules.total = kSendTimeout;
    // The answer is not read: only its status counts.
    rules.maxBytes = 64 * 1024;
    fetch_->start(request, rules, nullptr, [this](const pn::net::FetchResult& result) { finishSend(result); });
}

void PNStatisticsController::finishSend(const pn::net::FetchResult& result) {
    // Nothing retries from here. The next startSend() reads both files again and replaces the
    // noted records and log.
    if (!result.isData()) {
        LC_LOG_WARN("Statistics not taken by the server (%s); kept for the next attempt",
                    qUtf8Printable(result.error));
        emit sendFinished(false);
        return;
    }
    LC_LOG_VERBOSE("Send STD OK, removing files");
    // Take out what was sent; what was written meanwhile stays.
    const QString remaining = usageReportWithout(readText(reportFilename()), sentRecords_);
    if (remaining.isEmpty())
        QFile::remove(reportFilename());
    else
        writeText(reportFilename(), remaining);
    const QString log = readText(statsFilename());
    // closeRecord() adds at the end, so the sent log is normally a prefix: sent "AB", now "ABC"
    // leaves "C". A log that no longer starts that way is left alone.
    if (log.startsWith(sentLog_)) {
        const QString rest = log.mid(sentLog_.size());
        if (rest.isEmpty())
            QFile::remove(statsFilename());
        else
            writeText(statsFilename(), rest);
    }
    sentRecords_.clear();
    sentLog_.clear();
    emit sendFinished(true);
}
