#pragma once
// The user's own numbers for the operator: the details file
// "myuserdetails.xml" (the broadband number, an empty e-mail, the phone
// number), written atomically, then posted scrambled as the form field
// "data" and removed. The General pane's my details and the details form
// both send through here.

#include <QByteArray>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "platform/scheduler/Scheduler.h"

class QNetworkAccessManager;

namespace pn::news {

inline constexpr const char* kUserDetailsFileName = "myuserdetails.xml";
inline constexpr const char* kUserDetailsPostParamKey = "data";

// The details file: a UTF-8 XML document.
QByteArray userDetailsDocument(const QString& broadband, const QString& phone);

// "data=" and the scrambled text, percent-encoded as a form body must be:
// the server's form decoding gives the scrambled text back unchanged.
QByteArray userDetailsFormBody(const QByteArray& fileText);

// Writes the details file at `path` atomically, making its folder; false
// (logged) when it cannot be written.
bool writeUserDetailsFile(const QString& path, const QString& broadband, const QString& phone);

// Posts details files, over https only (the developer setting may allow a
// loopback test server). The answer is not read; an upload that has not
// ended after kTimeout is given up. Main thread only.
class UserDetailsSender {
  public:
    static constexpr platform::Duration kTimeout{30000};

    // `ssl`: the certificates trusted for an https address (unset: the system's).
    UserDetailsSender(QNetworkAccessManager& network, platform::Scheduler& scheduler,
                      std::optional<QSslConfiguration> ssl = std::nullopt);
    ~UserDetailsSender();
    UserDetailsSender(const UserDetailsSender&) = delete;
    UserDetailsSender& operator=(const UserDetailsSender&) = delete;

    // Nothing when the file is missing or is not ASCII text, or when
    // `address` is empty (the file stays). Otherwise the file is posted to
    // `address` and removed, whether or not the post could start (an
    // address that is not https is not sent to).
    void sendDataToServerIfPossible(const QString& path, const QUrl& address);

    // Uploads under way.
    int pendingUploads() const;

  private:
    QNetworkAccessManager& network_;
    platform::Scheduler& scheduler_;
    std::optional<QSslConfiguration> ssl_;
    std::vector<std::unique_ptr<pn::net::BoundedFetch>> uploads_;
};

}  // namespace pn::news
