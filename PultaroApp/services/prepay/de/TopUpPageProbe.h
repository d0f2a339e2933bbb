#pragma once
// The probe that tells whether the operator's top-up page can be had before
// the window offers it: one bounded fetch (https only, certificates
// verified, redirects only on the operator's own site), answered once.
// "Loaded" means that very page answered with success; a refused
// certificate, an error status, a redirect away or silence past the time-out
// are failures with their reason.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "platform/scheduler/Scheduler.h"

class QNetworkAccessManager;

namespace pn::prepay {

class PageProbe {
  public:
    // None when the page loaded, else why not (for the log and the alert).
    using Outcome = std::function<void(const std::optional<QString>& failure)>;
    virtual ~PageProbe() = default;
    // Starts a probe; one still under way is dropped unanswered.
    virtual void probe(const QUrl& url, Outcome outcome) = 0;
    virtual void cancel() = 0;
};

// The probe's rules: https only, 10 s, redirects on the same site only.
pn::net::FetchRules topUpProbeRules();

class NetworkPageProbe final : public PageProbe {
  public:
    static constexpr platform::Duration kTimeout{10000};

    NetworkPageProbe(QNetworkAccessManager& network, platform::Scheduler& scheduler) : fetch_(network, scheduler) {}
    ~NetworkPageProbe() override { cancel(); }

    void probe(const QUrl& url, Outcome outcome) override;
    void cancel() override;

  private:
    pn::net::BoundedFetch fetch_;
};

}  // namespace pn::prepay
