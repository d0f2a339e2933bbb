/*
 * Builds a small XML document of the user's numbers, saves it, and posts the saved bytes as one
 * form field. Writing and sending meet only in the file: sendDataToServerIfPossible reads what is
 * at the path, checks it, wraps it with userDetailsFormBody and hands it to a BoundedFetch that
 * works on after the call returns. The sender owns these fetches in uploads_, where an ended one
 * stays until a later send clears it out.
 */
#include "PultaroApp/services/news/UserDetailsUpload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamWriter>
#include <algorithm>

#include "PultaroApp/foundation/codecs/Scrambler.h"
#include "PultaroApp/foundation/network/BoundedFetch.h"
#include "logcore/LCLogMacros.h"
#include "platform/atomicfile/AtomicFile.h"

namespace pn::news {

namespace {

// A details file is a few hundred bytes; anything much larger is not one.
constexpr qint64 kLargestDetailsFile = 64 * 1024;

// One byte of 0x80 or more, as in a UTF-8 accented letter, fails the whole text; an empty text
// passes.
bool isAscii(const QByteArray& bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

// The numbers go through the stream writer, which escapes characters such as "&", so typed text
// cannot break the document's structure.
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

// The "=" after the field name stays bare, as it parts name from value. Those in the scrambled
// text are encoded: "a+b=" goes out as "a%2Bb%3D".
QByteArray userDetailsFormBody(const QByteArray& fileText) {
    const std::string scrambled = pn::zorvEncode(std::string_view(fileText.constData(), size_t(fileText.size())));
    // Base64's "+", "/" and "=" mean something else in a form body.
    return QByteArray(kUserDetailsPostParamKey) + '=' +
           QByteArray::fromStdString(scrambled).toPercentEncoding();
}

bool writeUserDetailsFile(const QString& path, const QString& broadband, const QString& phone) {
    atomicfile::makeFolders(QFileInfo(path).absolutePath().toStdString());
    const QByteArray document = userDetailsDocument(broadband, phone);
    // Mode 0600 leaves the file, which holds personal numbers, to its owner alone.
    const auto result = atomicfile::replaceFile(QFile::encodeName(path).toStdString(),
                                                std::string_view(document.constData(), size_t(document.size())), 0600);
    if (!result) {
        LC_LOG_VERBOSE("failed saving the XML user details file: %s", result.message.c_str());
        return false;
    }
    return true;
}

UserDetailsSender::UserDetailsSender(QNetworkAccessManager& network, platform::Scheduler& scheduler,
                                     std::optional<QSslConfiguration> ssl)
    : network_(network), scheduler_(scheduler), ssl_(std::move(ssl)) {}

UserDetailsSender::~UserDetailsSender() = default;

// Counts the running ones, since the list may still hold uploads that have ended.
int UserDetailsSender::pendingUploads() const {
    return int(std::count_if(uploads_.begin(), uploads_.end(), [](const auto& upload) { return upload->isRunning(); }));
}

void UserDetailsSender::sendDataToServerIfPossible(const QString& path, const QUrl& address) {
    QFile file(path);
    // The size is tested before reading, so an oversized file is not loaded; it stays on disk, as
    // after the other early returns.
    if (!file.exists() || file.size() > kLargestDetailsFile || !file.open(QIODevice::ReadOnly)) return;
    const QByteArray text = file.readAll();
    file.close();
    if (!isAscii(text)) return;
    if (address.isEmpty()) return;

    pn::net::FetchRules rules;
    rules.silence = rules.total = kTimeout;
    // The answer is not read: a few bytes of it are enough to tell it came.
    rules.maxBytes = 64 * 1024;
    if (const QString refusal = pn::net::refusalOf(address, rules); refusal.isEmpty()) {
        LC_LOG_VERBOSE("Sending the user details to %s", qUtf8Printable(pn::net::loggableAddress(address)));
        pn::net::FetchRequest request;
        request.url = address;
        request.method = "POST";
        request.body = userDetailsFormBody(text);
        request.ssl = ssl_;
        // Ended fetches are dropped here and not in their own callback, where a fetch would be
        // destroyed while its code still runs.
        std::erase_if(uploads_, [](const auto& upload) { return !upload->isRunning(); });
        auto upload = std::make_unique<pn::net::BoundedFetch>(network_, scheduler_);
        // A failed upload is logged and not repeated: the file is removed below without waiting
        // for the answer.
        upload->start(request, rules, nullptr, [](const pn::net::FetchResult& result) {
            if (!result.isData())
                LC_LOG_VERBOSE("The user details were not sent: %s", qUtf8Printable(result.error));
        });
        uploads_.push_back(std::move(upload));
    } else {
        LC_LOG_WARN("The user details are not sent to %s: %s", qUtf8Printable(pn::net::loggableAddress(address)),
                    qUtf8Printable(refusal));
    }
    // The body is in memory: the file does not outlive the attempt.
    if (!QFile::remove(path)) LC_LOG_WARN("The user details file could not be removed");
}

}  // namespace pn::news
