/*
 * Checks whether a web page answers by fetching it under tight limits and reducing the result to
 * an optional failure text, where none means the page loaded. One fetch object serves all probes,
 * so a new probe replaces the one before.
 */
#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"

#include "logcore/LCLogMacros.h"

namespace pn::prepay {

pn::net::FetchRules topUpProbeRules() {
    pn::net::FetchRules rules;
    // The same limit covers a silent server and one that keeps sending slowly.
    rules.silence = rules.total = NetworkPageProbe::kTimeout;
    // Only whether the page answers matters: its first bytes are enough.
    rules.maxBytes = 4 * 1024 * 1024;
    // A redirect may only stay on the operator's own host.
    rules.redirects = pn::net::RedirectRule::FollowSameOrigin;
    return rules;
}

void NetworkPageProbe::probe(const QUrl& url, Outcome outcome) {
    cancel();
    LC_LOG_VERBOSE("Trying to download from: %s", qPrintable(pn::net::loggableAddress(url)));
    pn::net::FetchRequest request;
    request.url = url;
    fetch_.start(request, topUpProbeRules(), nullptr,
                 [outcome = std::move(outcome)](const pn::net::FetchResult& result) {
                     // A time-out gets its own wording, in whole seconds: a kTimeout count of
                     // 30000 would read "30 s". Other failures pass on the fetch's error text.
                     std::optional<QString> failure;
                     if (result.kind == pn::net::FetchResult::Kind::TimedOut)
                         failure = QStringLiteral("no answer within %1 s").arg(kTimeout.count() / 1000);
                     else if (!result.isData())
                         failure = result.error;
                     if (outcome) outcome(failure);
                 });
}

void NetworkPageProbe::cancel() { fetch_.cancel(); }

}  // namespace pn::prepay
