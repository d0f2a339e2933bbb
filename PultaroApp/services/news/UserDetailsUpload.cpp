#include "PultaroApp/services/news/UserDetailsUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslSocket>
#include <QXmlStreamWriter>
#include <algorithm>

#include "PultaroApp/foundation/codecs/Scrambler.h"
#include "PultaroApp/foundation/system/WebAddress.h"
#include "PultaroApp/services/news/BoundedFetch.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"

namespace pn::news {

namespace {

// A details file is a few hundred bytes; anything much larger is not one.
constexpr qint64 kLargestDetailsFile = 64 * 1024;

bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

QByteArray userDetailsDocument(const QString& broadband, const QString& phone) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("user-details"));
    xml.writeTextElement(QStringLiteral("mobile-broadband-number"), broadband);
    xml.writeTextElement(QStringLiteral("email"), QString());
    xml.writeTextElement(QStringLiteral("mobile-phone-number"), phone);
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

QByteArray userDetailsFormBody(const QByteArray& fileText) {
    const std::string scrambled = pn::zorvEncode(std::string_view(fileText.constData(), size_t(fileText.size())));
    // Base64's "+", "/" and "=" mean something else in a form body.
    return QByteArray(kUserDetailsPostParamKey) + '=' +
           QByteArray::fromStdString(scrambled).toPercentEncoding();
}

bool writeUserDetailsFile(const QString& path, const QString& broadband, const QString& phone) {
    atomicfile::makeFolders(QFileInfo(path).absolutePath().toStdString());
    const QByteArray document = userDetailsDocument(broadband, phone);
    const auto result = atomicfile::replaceFile(QFile::encodeName(path).toStdString(),
                                                std::string_view(document.constData(), size_t(document.size())), 0600);
    if (!result) {
        LC_LOG_VERBOSE("failed saving the XML user details file: %s", result.message.c_str());
        return false;
    }
    return true;
}

UserDetailsSender::UserDetailsSender(QNetworkAccessManager& network, platform::Scheduler& scheduler,
                                     QSslConfiguration ssl)
    : network_(network), scheduler_(scheduler), ssl_(std::move(ssl)) {
    // Whatever configuration is handed in, the peer is always verified.
    ssl_.setPeerVerifyMode(QSslSocket::VerifyPeer);
}

UserDetailsSender::~UserDetailsSender() {
    for (const QPointer<QNetworkReply>& held : replies_) {
        if (QNetworkReply* reply = held) {
            reply->disconnect();
            reply->abort();
            reply->deleteLater();
        }
    }
}

int UserDetailsSender::pendingUploads() const {
    return int(std::count_if(replies_.begin(), replies_.end(), [](const auto& reply) { return !reply.isNull(); }));
}

void UserDetailsSender::sendDataToServerIfPossible(const QString& path, const QUrl& address) {
    QFile file(path);
    if (!file.exists() || file.size() > kLargestDetailsFile || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.readAll();
    file.close();
    if (!isAscii(text)) return;
    if (address.isEmpty()) return;

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    if (address.scheme() == QLatin1String("https")) request.setSslConfiguration(ssl_);
    if (pn::isWebAddress(address)) {
        LC_LOG_VERBOSE("Sending the user details to %s", qUtf8Printable(BoundedFetch::loggable(address)));
        QNetworkReply* reply = network_.post(request, userDetailsFormBody(text));
        replies_.removeAll(nullptr);
        replies_.append(reply);
        // The answer is not read: what arrives is let go as it comes.
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply] { reply->skip(reply->bytesAvailable()); });
        QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { ended(reply); });
        scheduler_.after(kTimeout, [held = QPointer<QNetworkReply>(reply)] {
            if (held && !held->isFinished()) held->abort();
        });
    } else {
        LC_LOG_VERBOSE("No connection to server");
    }
    // The body is in memory: the file does not outlive the attempt.
    if (!QFile::remove(path)) LC_LOG_WARN("The user details file could not be removed");
}

void UserDetailsSender::ended(QNetworkReply* reply) {
    if (reply->error() != QNetworkReply::NoError)
        LC_LOG_VERBOSE("The user details were not sent: %s", qUtf8Printable(BoundedFetch::loggableError(*reply)));
    replies_.removeAll(reply);
    reply->deleteLater();
}

}  // namespace pn::news
