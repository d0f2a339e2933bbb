#pragma once
// One HTTP request that blocks the calling thread until it ends, for the
// hotspot login on the Wi-Fi device's worker thread (a thread without an
// event loop of its own). The request runs in a network manager and event
// loop of the calling thread; the time-out is a scheduler timer, so the main
// thread must be free to run it (it never waits for this call). Must not be
// called on the main thread.

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <optional>

#include "platform/scheduler/Scheduler.h"

namespace pn::hotspots {

struct BlockingReply {
    enum class Kind {
        Answered,    // status and body (any status)
        Failed,      // network, TLS or too many redirects; `reason` says which
        Redirected,  // the request does not follow redirects; `redirect` is where to
        TimedOut,    // no end before the time-out; `body` holds what came
        TooLarge,    // the body passed the bound and was aborted
    };
    Kind kind = Kind::Failed;
    int status = 0;
    QByteArray body;
    QString reason;
    QUrl redirect;
};

struct BlockingLimits {
    platform::Duration timeout{40000};
    qint64 maxBytes = 1024 * 1024;
};

// GET, or POST of `body` when there is one.
BlockingReply sendBlocking(platform::Scheduler& scheduler, const QNetworkRequest& request,
                           const std::optional<QByteArray>& body, const BlockingLimits& limits);

}  // namespace pn::hotspots
