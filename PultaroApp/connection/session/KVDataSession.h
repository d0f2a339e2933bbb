#pragma once
// The traffic, speeds and running time of one device's connection. Every
// connectable device makes one for itself and keeps it across connections.
// The session follows the device's hasActiveLink: while the link is up it
// reads the link's byte counters once a second and updates its observable
// figures; a WWAN or Wi-Fi session also announces each connection and
// disconnection ("PNNetworkControllerConnectedNotification",
// "PNNetworkControllerDisconnectedNotification", each followed by
// "PNUpdateAvailableNetworksNotification"), in order, once per change.
//
// It counts in one of two modes, chosen at each start: a modem that dials
// over PPP is read through its network connection's statistics (counters
// that start with the link), every other device through its interface's
// counters, relative to the first reading of the session.
//
// Threads: the session lives where its device lives (the main thread once
// the device manager has handed the device over, moving the session with
// it, its child); the ticks run on the main thread through the scheduler.

#include <QObject>
#include <QString>
#include <QVariantMap>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "PultaroApp/connection/session/KVDataSessionNotifications.h"
#include "PultaroApp/connection/session/KVTrafficMeter.h"
#include "platform/dynamicstore/InterfaceCounters.h"
#include "platform/netconnection/NetConnection.h"
#include "platform/scheduler/Scheduler.h"

class KVNetworkDevice;

namespace platform {
class NotificationCenter;
}

inline const QString KVTechnologyDisconnectedKey = QStringLiteral("technologyDisconnected");

class KVDataSession final : public QObject {
    Q_OBJECT
    Q_PROPERTY(double lifetimeInactive READ lifetimeInactive NOTIFY lifetimeInactiveChanged)
    Q_PROPERTY(double megaBytesSent READ megaBytesSent NOTIFY megaBytesSentChanged)
    Q_PROPERTY(double megaBytesReceived READ megaBytesReceived NOTIFY megaBytesReceivedChanged)
    Q_PROPERTY(QString actualSessionTotalTrafficString READ actualSessionTotalTrafficString NOTIFY
                   actualSessionTotalTrafficStringChanged)
    Q_PROPERTY(double actualSessionTotalTraffic READ actualSessionTotalTraffic NOTIFY actualSessionTotalTrafficChanged)
    Q_PROPERTY(int sessionTotalsmssent READ sessionTotalsmssent WRITE setSessionTotalsmssent NOTIFY
                   sessionTotalsmssentChanged)
    Q_PROPERTY(int sessionTotalsmssentlocal READ sessionTotalsmssentlocal WRITE setSessionTotalsmssentlocal NOTIFY
                   sessionTotalsmssentlocalChanged)
    Q_PROPERTY(int sessionTotalsmssentroaming READ sessionTotalsmssentroaming WRITE setSessionTotalsmssentroaming
                   NOTIFY sessionTotalsmssentroamingChanged)
    Q_PROPERTY(double maxSessionInputSpeedInKilobits READ maxSessionInputSpeedInKilobits NOTIFY
                   maxSessionInputSpeedInKilobitsChanged)
    Q_PROPERTY(double maxSessionOutputSpeedInKilobits READ maxSessionOutputSpeedInKilobits NOTIFY
                   maxSessionOutputSpeedInKilobitsChanged)
    Q_PROPERTY(double instantInputSpeedInKilobits READ instantInputSpeedInKilobits NOTIFY
                   instantInputSpeedInKilobitsChanged)
    Q_PROPERTY(double instantOutputSpeedInKilobits READ instantOutputSpeedInKilobits NOTIFY
                   instantOutputSpeedInKilobitsChanged)
    // Stored without a change signal; the instant speeds announce the change.
    Q_PROPERTY(double inputSpeedInKilobits READ inputSpeedInKilobits)
    Q_PROPERTY(double outputSpeedInKilobits READ outputSpeedInKilobits)
    Q_PROPERTY(double maxAcumulatedInputSpeedInKilobits READ maxAcumulatedInputSpeedInKilobits NOTIFY
                   maxAcumulatedInputSpeedInKilobitsChanged)
    Q_PROPERTY(double maxAcumulatedOutputSpeedInKilobits READ maxAcumulatedOutputSpeedInKilobits NOTIFY
                   maxAcumulatedOutputSpeedInKilobitsChanged)
    Q_PROPERTY(QString sessionDurationAsString READ sessionDurationAsString NOTIFY sessionDurationAsStringChanged)
    Q_PROPERTY(double seconds READ seconds NOTIFY secondsChanged)

  public:
    enum class Mode { PPP, Interface };

    // How the device dials: over PPP (its network connection, possibly none
    // yet) or not (an NDIS modem, counted on its interface).
    struct Dialup {
        bool overPPP = false;
        std::shared_ptr<platform::NetConnection> connection;
    };
    using DialupSource = std::function<Dialup()>;
    // An interface's counters by name; none when it is gone.
    using CountersReader = std::function<std::optional<platform::InterfaceCounters>(const std::string&)>;

    struct Services {
        platform::Scheduler& scheduler;
        // Where the connection notifications go; a LAN session posts none.
        platform::NotificationCenter* center = nullptr;
        // The interfaces' counters; /sys/class/net when empty.
        CountersReader readCounters = {};
        // A WWAN device's way of dialling; empty for the others.
        DialupSource dialup = {};
    };

    static constexpr platform::Duration kTickInterval{1000};

    // The device's session, the device's child. Starts counting at once
    // when the link is already up.
    KVDataSession(KVNetworkDevice& device, Services services);
    ~KVDataSession() override;

    // PPP for a "WWAN" device dialling over PPP, except a "Corvent" modem
    // whose interface is not "wwan" (in any case); interface mode otherwise.
    static Mode modeFor(const QString& technology, bool dialsOverPPP, const QString& deviceName,
                        const QString& interfaceName);

    void startMonitoringConnection();
    void stopMonitoringConnection();
    // A second start while counting only changes what is read, keeping the
    // figures.
    void startWithEthernetConnection(const QString& interfaceName);
    void startWithPPPConnection(const std::shared_ptr<platform::NetConnection>& connection);
    void clearDataCounters();

    // One tick; the timer calls it every second while monitoring.
    void timerExpired();

    bool isMonitoring() const { return timer_ != 0; }
    Mode mode() const { return mode_; }
    QString ethernetPort() const { return ethernetPort_; }
    bool trafficInitialized() const { return trafficInitialized_; }
    // -1 nothing reported yet, 0 connected reported, 1 disconnected reported.
    int lastNetworkStatus() const { return lastNetworkStatus_; }

    double lifetimeInactive() const { return lifetimeInactive_; }
    double megaBytesSent() const { return megaBytesSent_; }
    double megaBytesReceived() const { return megaBytesReceived_; }
    QString actualSessionTotalTrafficString() const { return actualSessionTotalTrafficString_; }
    double actualSessionTotalTraffic() const { return actualSessionTotalTraffic_; }
    int sessionTotalsmssent() const { return sessionTotalsmssent_; }
    int sessionTotalsmssentlocal() const { return sessionTotalsmssentlocal_; }
    int sessionTotalsmssentroaming() const { return sessionTotalsmssentroaming_; }
    void setSessionTotalsmssent(int count);
    void setSessionTotalsmssentlocal(int count);
    void setSessionTotalsmssentroaming(int count);
    double maxSessionInputSpeedInKilobits() const { return maxSessionInputSpeedInKilobits_; }
    double maxSessionOutputSpeedInKilobits() const { return maxSessionOutputSpeedInKilobits_; }
    double instantInputSpeedInKilobits() const { return instantInputSpeedInKilobits_; }
    double instantOutputSpeedInKilobits() const { return instantOutputSpeedInKilobits_; }
    // The speed shown to the user, wherever it is shown: both directions together.
    double instantSpeedInKilobits() const { return instantInputSpeedInKilobits_ + instantOutputSpeedInKilobits_; }
    double inputSpeedInKilobits() const { return inputSpeedInKilobits_; }
    double outputSpeedInKilobits() const { return outputSpeedInKilobits_; }
    double maxAcumulatedInputSpeedInKilobits() const { return maxAcumulatedInputSpeedInKilobits_; }
    double maxAcumulatedOutputSpeedInKilobits() const { return maxAcumulatedOutputSpeedInKilobits_; }
    QString sessionDurationAsString() const { return sessionDurationAsString_; }
    double seconds() const { return seconds_; }

  signals:
    void lifetimeInactiveChanged();
    void megaBytesSentChanged();
    void megaBytesReceivedChanged();
    void actualSessionTotalTrafficStringChanged();
    void actualSessionTotalTrafficChanged();
    void sessionTotalsmssentChanged();
    void sessionTotalsmssentlocalChanged();
    void sessionTotalsmssentroamingChanged();
    void maxSessionInputSpeedInKilobitsChanged();
    void maxSessionOutputSpeedInKilobitsChanged();
    void instantInputSpeedInKilobitsChanged();
    void instantOutputSpeedInKilobitsChanged();
    void maxAcumulatedInputSpeedInKilobitsChanged();
    void maxAcumulatedOutputSpeedInKilobitsChanged();
    void sessionDurationAsStringChanged();
    void secondsChanged();

  private:
    template <typename T>
    void assign(T& field, const T& value, void (KVDataSession::*changed)());
    void linkChanged();
    bool announcesConnections() const;
    void startTimer(Mode mode);
    void clearTimer();
    void updateDuration(std::chrono::steady_clock::time_point now);
    std::optional<KVTrafficReading> readTraffic();
    void showFigures(const KVTrafficMeter::Figures& figures);
    void setSeconds(double seconds);
    void setTotal(double megabytes);
    void post(const QString& name, const QVariant& sender, const QVariantMap& userInfo = {});

    KVNetworkDevice& device_;
    Services services_;
    KVTrafficMeter meter_;
    Mode mode_ = Mode::Interface;
    QString ethernetPort_;
    std::weak_ptr<platform::NetConnection> connectionMonitored_;
    platform::TimerId timer_ = 0;
    std::chrono::steady_clock::time_point startedAt_{};
    bool trafficEnabled_ = false;
    bool trafficInitialized_ = false;
    int lastNetworkStatus_ = -1;

    double lifetimeInactive_ = 0;
    double megaBytesSent_ = 0;
    double megaBytesReceived_ = 0;
    QString actualSessionTotalTrafficString_;
    double actualSessionTotalTraffic_ = 0;
    int sessionTotalsmssent_ = 0;
    int sessionTotalsmssentlocal_ = 0;
    int sessionTotalsmssentroaming_ = 0;
    double maxSessionInputSpeedInKilobits_ = 0;
    double maxSessionOutputSpeedInKilobits_ = 0;
    double instantInputSpeedInKilobits_ = 0;
    double instantOutputSpeedInKilobits_ = 0;
    double inputSpeedInKilobits_ = 0;
    double outputSpeedInKilobits_ = 0;
    double maxAcumulatedInputSpeedInKilobits_ = 0;
    double maxAcumulatedOutputSpeedInKilobits_ = 0;
    QString sessionDurationAsString_;
    double seconds_ = 0;
};
