#pragma once
// The request that has the helper tool write a modem's dial-up service, made
// from a profile's connection request (KVSubProfilev2::asDictionary as the
// network manager completes it) for the modem's data port.

#include <QString>
#include <QVariantMap>
#include <optional>

#include "platform/plist/PropertyList.h"

namespace pn {

struct DialupToolRequest {
    plist::Dictionary request;  // empty when refused
    QString refusedKey;         // the connection request's key at fault; empty when made
    explicit operator bool() const { return refusedKey.isEmpty(); }
};

// The tool's dial-up request for `connectionRequest` on the data port
// `bsdPort`. It holds only the keys the tool takes, each with the type the
// tool takes it in (a key absent from the connection request stays absent),
// and besides:
//  - "password" in clear: `typedPassword` when the user typed one (a profile
//    that asks for it), else the connection request's stored form decoded;
//  - "originalModemScript" as the file name of the script's path: the tool
//    reads scripts from its own folder by name, never from a path it is
//    given; "modemScript" as the name it is installed under. Both must be
//    ^[A-Za-z0-9._-]{1,64}$ and not begin with ".";
//  - "bsdPort" and "forcePrimary" true.
// Refused, naming the key, for a missing or bad script, a value of another
// type than its key takes, a stored password that does not decode, or a
// text the tool refuses by its rules (sysconfig/DialupRequestRules.h): an
// access point name that is not DNS-style labels, a login, password, proxy
// or bypass address with quotes, line breaks or other control characters (or
// longer than 255 octets), a DNS server that the tool would not read as an
// IPv4 address where the manual servers are used, search domains that are
// not DNS names or more than six, or a port that is not a device name.
DialupToolRequest makeDialupToolRequest(const QVariantMap& connectionRequest, const QString& bsdPort,
                                        const std::optional<QString>& typedPassword = std::nullopt);

// Whether `name` is a script name the tool takes (see above).
bool isDialupScriptName(const QString& name);

// The tool's request as it may be logged: the password masked.
QString dialupToolRequestLogText(const plist::Dictionary& request);

}  // namespace pn
