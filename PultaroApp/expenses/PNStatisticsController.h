#pragma once
// The usage statistics of connections and SMS for the operator's back office.
// A usage record opens when a connection becomes the primary one
// ("NetworkPrimaryDeviceChanged" with a device whose link is up) or the Wi-Fi
// network changes, and closes when it ends; a closed record is appended to the
// local log "stats.dat" and to the pending report "zorvstats.xml" with the
// SMS records of "KVPNSMSHistory". Each opening sends the pending report 10 s
// later (form field "data", scrambled, over https only) unless the intranet
// service is in use.
//
// Only a 2xx answer takes what was sent out of the files: records written
// meanwhile stay. The SMS history is emptied only once the report carrying it
// is safely written. Files are read as UTF-8 and written atomically. Main
// thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include "PultaroApp/expenses/PNUsageEntry.h"
#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "platform/scheduler/Scheduler.h"

class KVNetworkDevice;
class KVRegionalQueries;
class QNetworkAccessManager;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

// What the statistics need of the application and its devices.
class PNStatisticsSources {
  public:
    struct Service {
        bool present = false;
        std::optional<QString> id;
    };
    virtual ~PNStatisticsSources() = default;
    virtual Service statisticsService() const = 0;
    virtual std::optional<QString> currentServiceId() const = 0;
    // The access point name of the current WWAN profile.
    virtual std::optional<QString> wwanApn() const = 0;
    // The alias of the current Wi-Fi network.
    virtual QString currentSSIDAlias() const = 0;
    virtual bool hasWwanDevice() const = 0;
    virtual bool wwanIsPrepaid() const = 0;
    // Bytes received and sent by the WWAN (or the Wi-Fi) device's data session.
    virtual std::pair<std::int64_t, std::int64_t> sessionTraffic(bool wwan) const = 0;
    virtual int osVersionId() const = 0;
    // The modem's name, for WWAN records and SMS records.
    virtual QString deviceName() const = 0;
};


class PNStatisticsController final : public QObject {
    Q_OBJECT
  public:
    struct Services {
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        platform::Scheduler& scheduler;
        const KVRegionalQueries& regional;
        PNStatisticsSources& sources;
        QString folder;        // the application-support folder
        int versionID = -1;    // "PNVersionID"
    };

    static constexpr platform::Duration kSendDelay{10000};
    static constexpr platform::Duration kSendTimeout{60000};

    explicit PNStatisticsController(Services services, QObject* parent = nullptr);
    ~PNStatisticsController() override;

    QString statsFilename() const;
    QString reportFilename() const;
    const QString& userID() const { return userID_; }
    bool isRegisteringStatistics() const { return current_.has_value(); }
    const std::optional<PNUsageEntry>& currentUsageEntry() const { return current_; }

    void networkPrimaryDeviceChanged(KVNetworkDevice* device, int registrationStatus);
    void ssidChanged(bool linkUp);
    void openRecord(bool wwan, int registrationStatus);
    void closeRecord();
    PNUsageEntry createAndInitUsageEntry(bool wwan) const;

    bool saveXMLStatistics(const std::optional<PNUsageEntry>& record, bool onlySMS);
    void sendDataToServerIfPossible();
    // A send is waiting for its delay or for the server's answer.
    bool isSending() const { return sendTimer_ != 0 || (fetch_ && fetch_->isRunning()); }

  signals:
    // The server answered (or the send failed); `removed` when what was sent left the files.
    void sendFinished(bool removed);

  private:
    void startSend();
    void finishSend(const pn::net::FetchResult& result);
    QString readText(const QString& path) const;
    bool writeText(const QString& path, const QString& text);

    Services services_;
    QString userID_;
    std::optional<PNUsageEntry> current_;
    bool currentIsWWAN_ = false;
    std::unique_ptr<QNetworkAccessManager> network_;
    std::unique_ptr<pn::net::BoundedFetch> fetch_;
    platform::TimerId sendTimer_ = 0;
    QString address_;
    QStringList sentRecords_;
    QString sentLog_;
};
