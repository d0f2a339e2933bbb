#pragma once
// What a dial-up request asks for, as the digests the dial-up builder takes.

#include <cstdio>
#include <string>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefDigests.h"

namespace vantrel {

struct DialupSettings {
    std::string originalModemScript;  // the script's name in the tool's own folder
    std::string modemScript;          // the name it is installed under, and the connection script
    std::string bsdPort;
    sysconfig::ModemDigest modem;
    sysconfig::PPPDigest ppp;
    sysconfig::DNSDigest dns;
    sysconfig::ProxiesDigest proxies;
    bool forcePrimary = false;
};

// Up to two IPv4 addresses, each taken when present and accepted by
// inet_aton (the secondary is the first when the primary is not), and the
// search domains split on "," - empty pieces included, none for an empty text.
void fillDNSDigest(sysconfig::DNSDigest& digest, const std::string* primary, const std::string* secondary,
                   const std::string* searchDomains);

// The settings of a request that passed VantrelValidateRequest. The progress
// lines about proxies go to `log`; no account value ever does.
DialupSettings VantrelReadDialupRequest(const plist::Dictionary& request, std::FILE* log);

}  // namespace vantrel
