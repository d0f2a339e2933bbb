#pragma once
// The blocking route of the hotspot login, run on the Wi-Fi device's worker
// thread right after it joined the partner network: log the SIM that was
// logged in before out when the SIM changed, fetch the landing page, log in,
// and register a refused pair and log in again. A pair counts as logged in
// only once the gateway accepted a login.
//
// A stop flag, when given, is looked at between the steps and while each
// request waits: once it is set the login gives up and answers false.

#include <QString>
#include <QUrl>
#include <atomic>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"

namespace platform {
class Defaults;
}
namespace pn {
class StringsTables;
}

namespace pn::hotspots {

// The codes of the route's errors, in KVNimbusErrorDomain.
inline constexpr int kNimbusNetworkErrorCode = 20;  // refused registration or login after it
inline constexpr int kNimbusNoReplyErrorCode = 30;  // registration unanswered; "redirect" when redirected

class NimbusSyncLogin {
  public:
    NimbusSyncLogin(NimbusSettings settings, platform::Defaults& defaults, const pn::StringsTables* strings)
        : settings_(std::move(settings)), defaults_(defaults), strings_(strings) {}

    // True when logged in or no login is needed; false, with `error` set
    // only when the registration step failed.
    bool login(const std::optional<QString>& imsi, const QString& mac, Error* error,
               const std::atomic<bool>* stop = nullptr);

    // The last login address the gateway named.
    QString lastLoginUrl() const { return lastLoginUrl_; }

  private:
    enum class LoginOutcome { Accepted, Refused, Failed };
    struct LoginNeed {
        bool needed = false;
        std::optional<QUrl> loginUrl;
    };

    LoginNeed isLoggingNeeded();
    LoginOutcome loginWith(const QString& imsi, const QString& mac, const QUrl& loginUrl,
                           std::optional<QUrl>* registrationUrl);
    bool registerImsi(const QString& imsi, const QString& mac, const QUrl& registrationUrl, Error* error);
    void logoutForImsi(const QString& imsi, const QString& mac);
    Error networkError() const;
    Error noReplyError() const;
    bool stopped() const { return stop_ && *stop_; }
    using Outcome = KVSyncRequestDelegate::Outcome;
    // GET, or POST of the form, following redirects as a browser does, all
    // within one requestTimeout. Plain http only for a `plainPage`.
    Outcome fetch(const QUrl& url, const std::optional<QByteArray>& formBody, bool plainPage = false);

    NimbusSettings settings_;
    platform::Defaults& defaults_;
    const pn::StringsTables* strings_;
    QString lastLoginUrl_;
    // The running login's stop flag; logins run one at a time, on the worker.
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace pn::hotspots
