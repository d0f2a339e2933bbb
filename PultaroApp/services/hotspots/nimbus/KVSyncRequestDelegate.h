#pragma once
// One web request answered synchronously on the calling thread, for the
// hotspot login that runs on the Wi-Fi device's worker thread (a thread with
// no event loop of its own): the bounded fetch's blocking form, with the
// login's own rules.
//
// It never follows a redirect: it stops there and reports where the server
// pointed (with the redirect's body, where a gateway may put its block), so
// that a registration service that wants the user to see a page is not
// followed silently. The status is not judged (an error page is data too).
// The cap bounds silence and the whole request alike.
//
// A stop flag, when given, ends the wait promptly once it turns true: the
// thread's owner wants it back.
//
// One helper serves one request; a second call answers at once, unsent. The
// network manager handed in must belong to the calling thread.

#include <QByteArray>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>

#include "PultaroApp/foundation/network/FetchRules.h"

class QNetworkAccessManager;

class KVSyncRequestDelegate {
  public:
    static constexpr std::chrono::milliseconds kDefaultCap{10000};
    static constexpr qint64 kDefaultMaxBodyBytes = 1024 * 1024;

    struct Outcome {
        enum class Kind {
            Data,      // the request ended: `data` and `status`, whatever the status
            Error,     // it failed (refused address, connection, certificate, body cut short or
                       // over the bound, stopped, misuse): `error`
            Redirect,  // the server redirected: `redirect` (and its body in `data`), not followed
            TimedOut,  // the cap ran out first: nothing usable arrived
        };
        Kind kind = Kind::Error;
        QByteArray data;
        int status = 0;
        QString error;
        QUrl redirect;

        bool isData() const { return kind == Kind::Data; }
    };

    explicit KVSyncRequestDelegate(QNetworkAccessManager& network, std::chrono::milliseconds cap = kDefaultCap,
                                   qint64 maxBodyBytes = kDefaultMaxBodyBytes, const std::atomic<bool>* stop = nullptr);
    KVSyncRequestDelegate(const KVSyncRequestDelegate&) = delete;
    KVSyncRequestDelegate& operator=(const KVSyncRequestDelegate&) = delete;

    // Plain http to any host, for the landing page that is plain by nature;
    // off by default (https only).
    void setPlainHttpAllowed(bool allowed) { plainHttp_ = allowed; }

    // Sends `method` ("GET", "POST", ...) with `body` and waits for the end.
    // The request's address, headers and certificate authorities are used.
    Outcome sendSynchronousRequest(const QNetworkRequest& request, const QByteArray& method = "GET",
                                   const QByteArray& body = {});

    // Where the server redirected the request; empty when it did not.
    const QUrl& redirectRequest() const { return redirectRequest_; }
    // Why the request failed; empty when it did not.
    const QString& connectionError() const { return connectionError_; }

  private:
    QNetworkAccessManager& network_;
    const std::chrono::milliseconds cap_;
    const qint64 maxBodyBytes_;
    const std::atomic<bool>* const stop_;
    bool plainHttp_ = false;
    bool used_ = false;
    QUrl redirectRequest_;
    QString connectionError_;
};
