/*
 * Reads and writes the form's two numbers straight in the user defaults and keeps no copy, so the
 * file that is sent holds what was last stored there. The defaults and the sender are held by
 * reference and must outlive the controller.
 */
#include "PultaroApp/services/news/KVPNUserDetailsController.h"

#include <QDir>
#include <QUrl>

#include "PultaroApp/services/news/UserDetailsUpload.h"
#include "platform/defaults/Defaults.h"

namespace {

// A number that was not stored yet reads as an empty string.
QString storedNumber(const platform::Defaults& defaults, const char* key) {
    return QString::fromStdString(defaults.string(key).value_or(std::string()));
}

}  // namespace

QString KVPNUserDetailsController::broadbandNumber() const {
    return storedNumber(services_.defaults, pn::news::kUserBroadbandNumberKey);
}

QString KVPNUserDetailsController::phoneNumber() const {
    return storedNumber(services_.defaults, pn::news::kUserPhoneNumberKey);
}

void KVPNUserDetailsController::setBroadbandNumber(const QString& number) {
    services_.defaults.set(pn::news::kUserBroadbandNumberKey, number.toStdString());
}

void KVPNUserDetailsController::setPhoneNumber(const QString& number) {
    services_.defaults.set(pn::news::kUserPhoneNumberKey, number.toStdString());
}

QString KVPNUserDetailsController::detailsFilePath() const {
    return QDir(applicationSupportFolder()).filePath(QString::fromLatin1(pn::news::kUserDetailsFileName));
}

bool KVPNUserDetailsController::sendUserDetails() {
    const QString path = detailsFilePath();
    // True means only that the file was written and handed to the sender; the outcome of the
    // sending is not reported here.
    if (!pn::news::writeUserDetailsFile(path, broadbandNumber(), phoneNumber())) return false;
    sendDataToServerIfPossible(path);
    return true;
}

void KVPNUserDetailsController::sendDataToServerIfPossible(const QString& path) {
    const QString address = services_.localize(QStringLiteral("kyrauk.user.details.url"));
    services_.sender.sendDataToServerIfPossible(path, QUrl(address));
}
