#pragma once
// Builders that turn digests into the entities of the network configuration.
// Each answers 0 and the new entity, or a status and an empty entity.

#include <cstdint>
#include <string>
#include <variant>

#include "platform/plist/PropertyList.h"
#include "sysconfig/NetPrefDigests.h"

namespace sysconfig {

std::int32_t NetPrefCreatePPPEntity(const PPPDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateModemEntity(const ModemDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateDNSEntity(const DNSDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateIPv4Entity(const IPv4Digest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateProxiesEntity(const ProxiesDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateAppleTalkEntity(const AppleTalkDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateAirPortEntity(const AirPortDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateEthernetEntity(const EthernetDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateInterfaceEntity(const PortDigest& digest, plist::Dictionary& entity);
std::int32_t NetPrefCreateIPv4GlobalEntity(plist::Dictionary& entity);
std::int32_t NetPrefCreateNetInfoGlobalEntity(plist::Dictionary& entity);

using EntityDigest = std::variant<PortDigest, ProxiesDigest, AppleTalkDigest, DNSDigest, IPv4Digest,
                                  PPPDigest, AirPortDigest, EthernetDigest, ModemDigest>;

// Picks the builder by the entity name; -1 for a name without a builder, -50
// when the digest is not of the entity's kind.
std::int32_t NetPrefCreateEntity(const std::string& entityName, const EntityDigest& digest,
                                 plist::Dictionary& entity);
// "IPv4" and "NetInfo" global entities; -1 for any other name.
std::int32_t NetPrefCreateGlobalEntity(const std::string& entityName, plist::Dictionary& entity);

// Where the PPP daemon logs, under the session's system root (never a
// folder that every user may write into).
std::string NetPrefPPPLogFile();

}  // namespace sysconfig
