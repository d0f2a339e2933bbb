#pragma once
// What the WWAN profiles view writes about the connection log: the lines
// that head it when the user turns it on, and the message that sends it to
// the operator.

#include <QString>
#include <QStringList>
#include <optional>

#include "PultaroApp/preferences/connections/ConnectionsPaneNetwork.h"
#include "platform/workspace/Workspace.h"

namespace pn::profiles {

struct ConnectionLogFacts {
    QString appName;
    QString version;
    QString systemVersion;  // the operating system as people name it
    std::optional<ConnectionsPaneNetwork::ModemDetails> modem;
    std::optional<QString> wifiMacAddress;  // set when there is a Wi-Fi device
};

// The header's lines, one per fact: the application and version, the
// system, the modem's details when there is one, the Wi-Fi address when
// there is a Wi-Fi device.
QStringList connectionLogHeader(const ConnectionLogFacts& facts);

// The message to the operator's log address with the log attached;
// `subjectFormat` takes the application's name and version.
platform::MailDraft connectionLogMail(const QString& subjectFormat, const QString& appName, const QString& version,
                                      const QString& address, const QString& logPath);

}  // namespace pn::profiles
