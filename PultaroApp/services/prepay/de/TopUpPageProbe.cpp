#include "PultaroApp/services/prepay/de/TopUpPageProbe.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>

#include "logcore/LCLogMacros.h"

namespace pn::prepay {

QNetworkRequest topUpProbeRequest(const QUrl& url) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect may only stay on the operator's own host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // The operator's page is trusted only with a certificate the system
    // trusts: the reply's SSL errors are never ignored.
    if (QSslSocket::supportsSsl()) {
        QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
        ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
        request.setSslConfiguration(ssl);
    }
    return request;
}

QString loggedAddress(const QUrl& url) {
    return url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void NetworkPageProbe::probe(const QUrl& url, Outcome outcome) {
    cancel();
    LC_LOG_VERBOSE("Trying to download from: %s", qPrintable(loggedAddress(url)));
    outcome_ = std::move(outcome);
    timedOut_ = false;
    QNetworkReply* reply = network_.get(topUpProbeRequest(url));
    reply_ = reply;
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { finished(reply); });
    timeout_ = scheduler_.after(kTimeout, [this, reply] {
        timeout_ = 0;
        if (reply_ != reply) return;
        timedOut_ = true;
        reply->abort();
    });
}

void NetworkPageProbe::cancel() {
    if (timeout_ != 0) scheduler_.cancel(timeout_);
    timeout_ = 0;
    outcome_ = nullptr;
    if (QNetworkReply* reply = reply_) {
        reply_ = nullptr;
        reply->abort();
        reply->deleteLater();
    }
}

void NetworkPageProbe::finished(QNetworkReply* reply) {
    if (reply_ != reply) return;
    reply_ = nullptr;
    reply->deleteLater();
    if (timeout_ != 0) scheduler_.cancel(timeout_);
    timeout_ = 0;
    Outcome outcome = std::move(outcome_);
    outcome_ = nullptr;
    std::optional<QString> failure;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool success = status >= 200 && status <= 299;
    const QString statusFailure = QStringLiteral("HTTP status %1").arg(status);
    if (timedOut_) {
        failure = QStringLiteral("no answer within %1 s").arg(kTimeout.count() / 1000);
    } else if (status != 0 && !success) {
        // Rather than the network's wording of it, which quotes the whole address.
        failure = statusFailure;
    } else if (reply->error() != QNetworkReply::NoError) {
        failure = reply->errorString();
    } else if (!success) {
        failure = statusFailure;
    }
    if (outcome) outcome(failure);
}

}  // namespace pn::prepay
