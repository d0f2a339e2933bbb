/*
 * Builds the connection log's heading lines and the mail that carries the log, purely from the
 * values passed in; writing and sending are left to the caller.
 */
#include "PultaroApp/preferences/connections/profiles/ConnectionLogText.h"

#include "PultaroApp/foundation/strings/LocalizedFormat.h"

namespace pn::profiles {

QStringList connectionLogHeader(const ConnectionLogFacts& facts) {
    // Both values go into one arg() call, so a "%2" inside the application's name is not taken for
    // a placeholder, as it would be with two calls in a row.
    QStringList lines{QStringLiteral("%1 v%2").arg(facts.appName, facts.version),
                      QStringLiteral("OS %1").arg(facts.systemVersion)};
    // The modem adds six lines and the Wi-Fi address one, so the heading has between two and nine
    // lines.
    if (facts.modem) {
        const ConnectionsPaneNetwork::ModemDetails& modem = *facts.modem;
        lines << QStringLiteral("WWAN device model: %1").arg(modem.model)
              << QStringLiteral("WWAN device manufacturer: %1").arg(modem.manufacturer)
              << QStringLiteral("WWAN device revision: %1").arg(modem.firmware)
              << QStringLiteral("WWAN device IMEI: %1").arg(modem.imei)
              << QStringLiteral("WWAN device IMSI: %1").arg(modem.imsi)
              << QStringLiteral("WWAN operator: %1").arg(modem.carrierName);
    }
    if (facts.wifiMacAddress) lines << QStringLiteral("WiFi device physical address: %1").arg(*facts.wifiMacAddress);
    return lines;
}

platform::MailDraft connectionLogMail(const QString& subjectFormat, const QString& appName, const QString& version,
                                      const QString& address, const QString& logPath) {
    platform::MailDraft draft;
    draft.subject = pn::fillLocalizedFormat(subjectFormat, {appName, version});
    draft.recipients = {address};
    draft.attachments = {logPath};
    return draft;
}

}  // namespace pn::profiles
