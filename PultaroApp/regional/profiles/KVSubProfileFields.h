#pragma once
// The settings of one sub-profile as a plain value: what the XML codec reads
// and writes, what migration carries over, and what tests compare whole.
// A null text is an unset value; a port of 0 or less is no port.

#include <QString>
#include <iterator>

#include "sysconfig/ProxyProtocols.h"

struct KVSubProfileFields {
    QString apn;
    QString login;
    QString password;  // clear text; files and the request dictionary carry it encoded
    QString primaryDNS;
    QString secondaryDNS;
    QString searchDomains;  // entries separated by ","
    QString selectionCriteria;

    // The generic proxy, kept alongside the web proxy for older readers.
    QString proxyAddress;
    int proxyPort = 0;

    QString httpProxyAddress;
    int httpProxyPort = 0;
    QString ftpProxyAddress;
    int ftpProxyPort = 0;
    QString httpsProxyAddress;
    int httpsProxyPort = 0;
    QString socksProxyAddress;
    int socksProxyPort = 0;
    QString rtspProxyAddress;
    int rtspProxyPort = 0;
    QString gopherProxyAddress;
    int gopherProxyPort = 0;

    bool useBypassLocalAddresses = false;
    QString bypassLocalAddresses;  // entries separated by ";"
    bool sameProxyConfiguration = false;
    bool useFTPPassiveMode = false;
    bool askPassword = false;
    // The stored password was lost (it could not be read when an older store
    // was moved): the next connect asks for it, once, and keeps the answer.
    bool askPasswordOnce = false;
    bool useDNS = false;
    bool useProxy = false;

    // QString counts a null text equal to an empty one, as files do: an unset
    // value is written as an empty element and reads back empty.
    friend bool operator==(const KVSubProfileFields&, const KVSubProfileFields&) = default;
};

// The fields of each proxy protocol, in the order of sysconfig::kProxyProtocols.
struct KVProxyFields {
    QString KVSubProfileFields::*address;
    int KVSubProfileFields::*port;
};
inline constexpr KVProxyFields kProxyFields[] = {
    {&KVSubProfileFields::httpProxyAddress, &KVSubProfileFields::httpProxyPort},
    {&KVSubProfileFields::httpsProxyAddress, &KVSubProfileFields::httpsProxyPort},
    {&KVSubProfileFields::ftpProxyAddress, &KVSubProfileFields::ftpProxyPort},
    {&KVSubProfileFields::socksProxyAddress, &KVSubProfileFields::socksProxyPort},
    {&KVSubProfileFields::rtspProxyAddress, &KVSubProfileFields::rtspProxyPort},
    {&KVSubProfileFields::gopherProxyAddress, &KVSubProfileFields::gopherProxyPort},
};
static_assert(std::size(kProxyFields) == sysconfig::kProxyProtocolCount);
