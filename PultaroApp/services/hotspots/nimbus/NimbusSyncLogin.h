#pragma once
// The blocking route of the hotspot login, run on the Wi-Fi device's worker
// thread right after it joined the partner network: log the SIM that was
// logged in before out when the SIM changed, fetch the landing page, log in,
// and register a refused pair and log in again. A pair counts as logged in
// only once the gateway accepted a login; a login the gateway is still
// deciding on (code 201) is asked about again at its results address after
// the delay it names, within the login's wait.
//
// The landing page is plain http by nature and serves only to find the
// portal: the IMSI and the MAC go only to https addresses under the
// partner's host suffixes (certificates verified); any other address means
// this is not the partner's hotspot, and nothing is sent.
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
#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"
#include "PultaroApp/services/hotspots/nimbus/NimbusSettings.h"

namespace platform {
class Defaults;
}
namespace pn {
class StringsTables;
}

namespace pn::hotspots {

class WisprBlock;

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
    enum class LoginOutcome { Accepted, Refused, Failed, NotPartner };
    struct LoginNeed {
        bool needed = false;
        std::optional<QUrl> loginUrl;
    };
    using Outcome = KVSyncRequestDelegate::Outcome;
    using Clock = std::chrono::steady_clock;

    LoginNeed isLoggingNeeded();
    LoginOutcome loginWith(const QString& imsi, const QString& mac, const QUrl& loginUrl,
                           std::optional<QUrl>* registrationUrl);
    // None once the gateway decided (its answer in `answer`), else why not.
    std::optional<LoginOutcome> pendingLogin(const WisprBlock& pending, Clock::time_point deadline,
                                             WisprBlock* answer);
    bool registerImsi(const QString& imsi, const QString& mac, const QUrl& registrationUrl, Error* error);
    void logoutForImsi(const QString& imsi, const QString& mac);
    bool isPartner(const QUrl& url);
    bool waitUntil(Clock::time_point until);
    Error networkError() const;
    Error noReplyError() const;
    Error notPartnerError() const;
    bool stopped() const { return stop_ && *stop_; }
    void step(const QString& text);
    // GET, or POST of the form, following redirects as a browser does (a
    // 307 or 308 keeps the method and the form, which then goes only to a
    // partner's address), all within one requestTimeout. Plain http only on
    // the landing page's way; there a redirect whose own reply holds a block
    // is the answer, elsewhere one whose block holds a ResponseCode (an
    // accepted login sent on to the user's start page is still a login).
    Outcome fetch(const QUrl& url, const std::optional<QByteArray>& formBody, bool landing = false,
                  std::optional<Clock::time_point> until = std::nullopt);

    NimbusSettings settings_;
    platform::Defaults& defaults_;
    const pn::StringsTables* strings_;
    QString lastLoginUrl_;
    StepReport stepReport_;
    bool formSentAway_ = false;  // the last login was redirected, form and all, off the partner's hosts
    std::mutex suffixesMutex_;
    // The running login's stop flag; logins run one at a time, on the worker.
    const std::atomic<bool>* stop_ = nullptr;
};

}  // namespace pn::hotspots
