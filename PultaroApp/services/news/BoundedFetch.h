#pragma once
// One GET with the news window's limits: a time-out on the scheduler that
// measures silence (every chunk received starts it again), the body bounded
// while it arrives (the transfer is aborted past the bound), certificates
// verified as always, no cache read or written. The body goes to memory or
// to a file the caller opened. Its end is told once.

#include <QByteArray>
#include <QNetworkReply>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/scheduler/Scheduler.h"

class QIODevice;
class QNetworkAccessManager;

namespace pn::news {

class BoundedFetch {
  public:
    // Empty `error` on success (a 2xx answer received whole).
    using Done = std::function<void(const QString& error)>;

    struct Limits {
        platform::Duration timeout;
        qint64 maxBytes;
    };

    BoundedFetch(QNetworkAccessManager& network, platform::Scheduler& scheduler, QSslConfiguration ssl);
    ~BoundedFetch();
    BoundedFetch(const BoundedFetch&) = delete;
    BoundedFetch& operator=(const BoundedFetch&) = delete;

    // Starts a fetch; one under way is dropped untold. With a `sink` the
    // body is written there (it must stay open until the end), else kept.
    void start(const QUrl& url, Limits limits, QIODevice* sink, Done done);
    void cancel();
    bool isRunning() const { return reply_ != nullptr; }
    const QByteArray& body() const { return body_; }

    // The address as logs may show it: no query, no user.
    static QString loggable(const QUrl& url);
    // A failed reply's reason with its addresses in that form.
    static QString loggableError(const QNetworkReply& reply);

  private:
    void armTimeout(QNetworkReply* reply);
    void received(QNetworkReply* reply);
    void finished(QNetworkReply* reply);
    void fail(QNetworkReply* reply, const QString& error);

    QNetworkAccessManager& network_;
    platform::Scheduler& scheduler_;
    QSslConfiguration ssl_;
    QPointer<QNetworkReply> reply_;
    QIODevice* sink_ = nullptr;
    Limits limits_{};
    QByteArray body_;
    qint64 received_ = 0;
    QString failure_;  // why the transfer was aborted, when it was
    Done done_;
    platform::TimerId timeout_ = 0;
};

}  // namespace pn::news
