#pragma once
// The blocking route of the hotspot login, run on the Wi-Fi device's worker
// thread right after it joined the partner network: log the SIM that was
// logged in before out when the SIM changed, fetch the landing page, log in,
// and register a refused pair and log in again. What the gateway's answers
// mean is WisprLoginRules' to say, as for the login window's route; here
// are the blocking requests (certificates verified, no redirect followed
// but those the rules name) and their waits: one for the landing page's way,
// one for each login with its redirects and polls, and the registration's
// own.
//
// A stop flag, when given, is looked at between the steps and while each
// request waits: once it is set the login gives up and answers false.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"
#include "PultaroApp/services/hotspots/nimbus/WisprLoginRules.h"

class QNetworkAccessManager;

namespace platform {
class Defaults;
}
namespace pn {
class StringsTables;
}

namespace pn::hotspots {

// The codes of the route's errors, in KVNimbusErrorDomain.
inline constexpr int kNimbusNetworkErrorCode = 20;     // refused registration or login after it
inline constexpr int kNimbusNoReplyErrorCode = 30;     // registration unanswered; "redirect" when redirected
inline constexpr int kNimbusNotPartnerErrorCode = 40;  // an address outside the partner's hosts: nothing sent

class NimbusSyncLogin {
  public:
    // Each step as a line for a developer's eyes (no IMSI, no queries).
    using StepReport = std::function<void(const QString& step)>;

    NimbusSyncLogin(NimbusSettings settings, platform::Defaults& defaults, const pn::StringsTables* strings)
        : settings_(std::move(settings)), defaults_(defaults), strings_(strings) {}

    // True when logged in or no login is needed; false, with `error` set
    // when the registration step failed or this is not the partner's hotspot.
    bool login(const std::optional<QString>& imsi, const QString& mac, Error* error,
               const std::atomic<bool>* stop = nullptr);

    // The last login address the gateway named.
    QString lastLoginUrl() const { return lastLoginUrl_; }

    // The partner's host suffixes from now on (any thread).
    void setPartnerHostSuffixes(const QStringList& suffixes);
    void setStepReport(StepReport report) { stepReport_ = std::move(report); }

  private:
    using Clock = std::chrono::steady_clock;

    // Sends what the rules name, from `next` on, until they end the
    // exchange, and answers their last step; the forms carry `imsi` and `mac`.
    WisprStep converse(WisprLoginRules& rules, WisprStep next, const QString& imsi, const QString& mac);
    // One request, no redirect followed, answered before `deadline`.
    WisprReply send(QNetworkAccessManager& network, const WisprRequest& request,
                    const std::optional<QByteArray>& form, Clock::time_point deadline);
    void logoutForImsi(const QString& imsi, const QString& mac);
    QStringList partnerHostSuffixes();
    bool waitUntil(Clock::time_point until);
    Error networkError() const;
    Error noReplyError() const;
    Error notPartnerError() const;
    bool stopped() const { return stop_ && *stop_; }
    void step(const QString& text);

    NimbusSettings settings_;
    platform::Defaults& defaults_;
    const pn::StringsTables* strings_;
    QString lastLoginUrl_;
    StepReport stepReport_;
    std::mutex suffixesMutex_;
    // The running login's stop flag; logins run one at a time, on the worker.
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace pn::hotspots
