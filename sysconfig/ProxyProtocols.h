#pragma once
// The six proxy protocols, each with its names in every layer that carries
// it: the profile files and the helper's log, the connection request and the
// helper's request, the network preferences' Proxies entity, and the digest.
// Every list of the proxies is made from this one table.

#include <cstddef>
#include <iterator>
#include <string_view>

#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

struct ProxyProtocol {
    const char* name;        // "type" in profile files, and as the helper prints it
    const char* addressKey;  // connection request and helper request
    const char* portKey;
    const char* enableEntry;  // Proxies entity
    const char* hostEntry;
    const char* portEntry;
    ProxyRecord ProxiesDigest::*record;
};

// In the order the helper reports them; the web proxy first.
inline constexpr ProxyProtocol kProxyProtocols[] = {
    {"http", "httpProxyAddress", "httpProxyPort", netprefs::schema::kSCPropNetProxiesHTTPEnable,
     netprefs::schema::kSCPropNetProxiesHTTPProxy, netprefs::schema::kSCPropNetProxiesHTTPPort,
     &ProxiesDigest::http},
    {"https", "httpsProxyAddress", "httpsProxyPort", netprefs::schema::kSCPropNetProxiesHTTPSEnable,
     netprefs::schema::kSCPropNetProxiesHTTPSProxy, netprefs::schema::kSCPropNetProxiesHTTPSPort,
     &ProxiesDigest::https},
    {"ftp", "ftpProxyAddress", "ftpProxyPort", netprefs::schema::kSCPropNetProxiesFTPEnable,
     netprefs::schema::kSCPropNetProxiesFTPProxy, netprefs::schema::kSCPropNetProxiesFTPPort,
     &ProxiesDigest::ftp},
    {"socks", "socksProxyAddress", "socksProxyPort", netprefs::schema::kSCPropNetProxiesSOCKSEnable,
     netprefs::schema::kSCPropNetProxiesSOCKSProxy, netprefs::schema::kSCPropNetProxiesSOCKSPort,
     &ProxiesDigest::socks},
    {"rtsp", "rtspProxyAddress", "rtspProxyPort", netprefs::schema::kSCPropNetProxiesRTSPEnable,
     netprefs::schema::kSCPropNetProxiesRTSPProxy, netprefs::schema::kSCPropNetProxiesRTSPPort,
     &ProxiesDigest::rtsp},
    {"gopher", "gopherProxyAddress", "gopherProxyPort", netprefs::schema::kSCPropNetProxiesGopherEnable,
     netprefs::schema::kSCPropNetProxiesGopherProxy, netprefs::schema::kSCPropNetProxiesGopherPort,
     &ProxiesDigest::gopher},
};

inline constexpr std::size_t kProxyProtocolCount = std::size(kProxyProtocols);

// The index of the protocol named `name`; kProxyProtocolCount for none.
inline std::size_t proxyProtocolIndex(std::string_view name) {
    std::size_t index = 0;
    while (index < kProxyProtocolCount && name != kProxyProtocols[index].name) ++index;
    return index;
}

}  // namespace sysconfig
