#pragma once
// One web request answered synchronously on the calling thread, for the
// hotspot login that runs on the Wi-Fi device's worker thread (a thread with
// no event loop of its own): the helper spins a local event loop there until
// the request ends or the cap runs out.
//
// Unlike a plain blocking fetch it never follows a redirect: it stops there
// and reports where the server pointed, so that a registration service that
// wants the user to see a page is not followed silently. Certificates are
// always verified. The body is bounded while it arrives; the status is not
// judged (an error page is data too), but a body cut short of its declared
// length is a failure whatever the status.
//
// The cap is a timer of the calling thread, not the application scheduler's:
// the main thread may itself be blocked waiting for the worker, and its
// timers would never fire.
//
// A stop flag, when given, ends the wait promptly once it turns true (it is
// looked at a few times a second): the thread's owner wants it back.
//
// One helper serves one request; a second call answers at once, unsent. The
// network manager handed in must belong to the calling thread; after a
// failure or a time-out its kept connections are dropped.

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QString>
#include <QUrl>
#include <atomic>
#include <chrono>

class QNetworkAccessManager;

class KVSyncRequestDelegate {
  public:
    static constexpr std::chrono::milliseconds kDefaultCap{10000};
    static constexpr qint64 kDefaultMaxBodyBytes = 1024 * 1024;

    struct Outcome {
        enum class Kind {
            Data,      // the request ended: `data` and `status`, whatever the status
            Error,     // it failed (connection, certificate, body cut short or over the bound,
                       // stopped, misuse): `error`
            Redirect,  // the server redirected: `redirect`, not followed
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

    // Sends `method` ("GET", "POST", ...) with `body` and waits for the end.
    Outcome sendSynchronousRequest(const QNetworkRequest& request, const QByteArray& method = "GET",
                                   const QByteArray& body = {});

    // Whether a reply's error only restates its 4xx or 5xx status, so that
    // its body is still the server's answer.
    static bool isStatusOnlyError(QNetworkReply::NetworkError error);

    // Where the server redirected the request; empty when it did not.
    const QUrl& redirectRequest() const { return redirectRequest_; }
    // Why the request failed; empty when it did not.
    const QString& connectionError() const { return connectionError_; }

  private:
    Outcome run(const QNetworkRequest& request, const QByteArray& method, const QByteArray& body);

    QNetworkAccessManager& network_;
    const std::chrono::milliseconds cap_;
    const qint64 maxBodyBytes_;
    const std::atomic<bool>* const stop_;
    bool used_ = false;
    QUrl redirectRequest_;
    QString connectionError_;
};
