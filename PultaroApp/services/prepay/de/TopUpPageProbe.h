#pragma once
// The probe that tells whether the operator's top-up page can be had before
// the window offers it: one fresh request (no cache read or written, no
// stored credentials, certificates verified as always), answered once.
// "Loaded" means that very page answered with success; a refused
// certificate, an error status, a redirect away or silence past the time-out
// are failures with their reason.

#include <QNetworkRequest>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/scheduler/Scheduler.h"

class QNetworkAccessManager;
class QNetworkReply;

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

// The request the probe sends.
QNetworkRequest topUpProbeRequest(const QUrl& url);
// The page's address as the log shows it: without user, query or fragment,
// which may name the subscriber.
QString loggedAddress(const QUrl& url);

class NetworkPageProbe final : public PageProbe {
  public:
    static constexpr platform::Duration kTimeout{10000};

    NetworkPageProbe(QNetworkAccessManager& network, platform::Scheduler& scheduler)
        : network_(network), scheduler_(scheduler) {}
    ~NetworkPageProbe() override { cancel(); }

    void probe(const QUrl& url, Outcome outcome) override;
    void cancel() override;

  private:
    void finished(QNetworkReply* reply);

    QNetworkAccessManager& network_;
    platform::Scheduler& scheduler_;
    QPointer<QNetworkReply> reply_;
    Outcome outcome_;
    platform::TimerId timeout_ = 0;
    bool timedOut_ = false;
};

}  // namespace pn::prepay
