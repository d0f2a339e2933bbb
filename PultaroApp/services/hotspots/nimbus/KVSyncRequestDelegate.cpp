/*
 * Turns one QNetworkRequest into a bounded fetch, waits for it and maps the result to an Outcome.
 * The constructor fixes the limits and the stop flag, and plain http has to be allowed before the
 * send to have an effect. The redirect target or error text is kept in the object for the getters
 * as well as in the Outcome.
 */
#include "PultaroApp/services/hotspots/nimbus/KVSyncRequestDelegate.h"

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "logcore/LCLogMacros.h"

namespace {

using Kind = KVSyncRequestDelegate::Outcome::Kind;

// There is no default case, so a compiler can warn when a fetch kind is added; Failed ends as
// Error.
Kind kindOf(pn::net::FetchResult::Kind kind) {
    switch (kind) {
        case pn::net::FetchResult::Kind::Data:
            return Kind::Data;
        case pn::net::FetchResult::Kind::Redirect:
            return Kind::Redirect;
        case pn::net::FetchResult::Kind::TimedOut:
            return Kind::TimedOut;
        case pn::net::FetchResult::Kind::Failed:
            break;
    }
    return Kind::Error;
}

}  // namespace

// The manager and the stop flag are not owned and must outlive the send.
KVSyncRequestDelegate::KVSyncRequestDelegate(QNetworkAccessManager& network, std::chrono::milliseconds cap,
                                             qint64 maxBodyBytes, const std::atomic<bool>* stop)
    : network_(network), cap_(cap), maxBodyBytes_(maxBodyBytes), stop_(stop) {}

KVSyncRequestDelegate::Outcome KVSyncRequestDelegate::sendSynchronousRequest(const QNetworkRequest& request,
                                                                             const QByteArray& method,
                                                                             const QByteArray& body) {
    Outcome outcome;
    if (used_) {
        // The kind stays at its default, Error. connectionError() is not touched and still tells
        // of the first request.
        outcome.error = QStringLiteral("this helper already served a request");
        return outcome;
    }
    used_ = true;

    pn::net::FetchRequest fetch;
    fetch.url = request.url();
    fetch.method = method;
    fetch.body = body;
    fetch.ssl = request.sslConfiguration();
    // Address, TLS settings and raw headers are carried over, but not the request's attributes, so
    // a redirect policy set there counts for nothing here.
    for (const QByteArray& name : request.rawHeaderList()) fetch.headers.append({name, request.rawHeader(name)});
    pn::net::FetchRules rules;
    rules.silence = rules.total = cap_;
    rules.maxBytes = maxBodyBytes_;
    rules.redirects = pn::net::RedirectRule::Report;
    // A 404 thus ends as Data with its page, and the caller has to look at the status.
    rules.errorStatusIsAnswer = true;
    rules.plainHttp = plainHttp_;

    const QByteArray address = pn::net::loggableAddress(fetch.url).toUtf8();
    const pn::net::FetchResult result = pn::net::fetchAndWait(network_, fetch, rules, stop_);
    outcome.kind = kindOf(result.kind);
    outcome.status = result.status;
    outcome.data = result.body;
    outcome.redirect = result.redirect;
    switch (outcome.kind) {
        case Kind::Error:
            outcome.error = result.error;
            connectionError_ = result.error;
            LC_LOG_WARN("Request to %s failed: %s", address.constData(), qUtf8Printable(result.error));
            break;
        // Leaves the error texts empty, so a time-out is told by its kind alone.
        case Kind::TimedOut:
            LC_LOG_WARN("No answer from %s within %lld ms", address.constData(), static_cast<long long>(cap_.count()));
            break;
        case Kind::Redirect:
            redirectRequest_ = result.redirect;
            LC_LOG_INFO("Redirecting: %s points to %s", address.constData(),
                        qUtf8Printable(pn::net::loggableAddress(result.redirect)));
            break;
        case Kind::Data:
            break;
    }
    return outcome;
}
