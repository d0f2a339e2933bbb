/*
 * Makes one HTTP request and waits for its outcome while the calling thread's events keep running,
 * so a server on the same thread can answer it. A request is built by loopbackRequest(), sent by
 * startRequest() and turned into plain values by collectReply(); fetch() joins the last two. Tests
 * that must act while a request is pending call those two separately.
 */
#pragma once
// A test's own client for the loopback server: one request through a
// QNetworkAccessManager, redirects not followed, the loopback authority
// trusted unless asked otherwise, the answer collected whole.

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "support/LoopbackHttpServer.h"
#include "support/ThrowAwayCertificates.h"

namespace pn::testing {

struct Fetched {
    bool finished = false;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0;  // 0: no reply came
    QByteArray location;
    QByteArray body;
};

inline QNetworkRequest loopbackRequest(const QUrl& url, bool trustLoopback = true) {
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (trustLoopback) request.setSslConfiguration(sslConfigurationTrustingLoopback());
    return request;
}

inline QNetworkReply* startRequest(QNetworkAccessManager& network, const QNetworkRequest& request,
                                   const QByteArray& method = "GET", const QByteArray& body = {}) {
    // A body passed along with GET is not sent.
    return method == "GET" ? network.get(request) : network.sendCustomRequest(request, method, body);
}

inline Fetched collectReply(QNetworkReply* reply) {
    Fetched fetched;
    // The wait ends after pumpEventsUntil()'s default 10 seconds even without an answer;
    // `finished` is then false and the other fields hold what had come so far.
    pumpEventsUntil([reply] { return reply->isFinished(); });
    fetched.finished = reply->isFinished();
    fetched.error = reply->error();
    fetched.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    fetched.location = reply->rawHeader("Location");
    fetched.body = reply->readAll();
    // The reply is used up here: callers must not touch it afterwards.
    reply->deleteLater();
    return fetched;
}

inline Fetched fetch(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& method = "GET",
                     const QByteArray& body = {}) {
    return collectReply(startRequest(network, request, method, body));
}

}  // namespace pn::testing
