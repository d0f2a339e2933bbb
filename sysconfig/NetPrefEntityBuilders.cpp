/*
 * Turns digest structs into the property-list dictionaries that the network configuration store
 * keeps, one builder per kind of entity. NetPrefCreateEntity picks a builder by entity name and
 * checks that the variant holds the matching digest, while NetPrefCreateGlobalEntity does the same
 * for entities that need no digest. The builders empty or replace the caller's dictionary first,
 * then write fixed keys directly and optional ones only when the digest carries a value. Small
 * helpers keep the encoding uniform, so switches are stored as the integers 1 and 0. The default
 * option functions supply starting values for digests that a caller has not filled in.
 */
#include "sysconfig/NetPrefEntityBuilders.h"

#include "platform/netprefs/StoreSchema.h"
#include "sysconfig/NetPrefConversions.h"
#include "sysconfig/NetPrefSession.h"
#include "sysconfig/ProxyProtocols.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

using namespace netprefs::schema;

namespace {

plist::Value number(std::int64_t n) { return plist::Value(n); }
// Stores the switch as an integer, not as a property-list boolean, so true becomes 1 and false
// becomes 0.
plist::Value flag(bool b) { return plist::Value(std::int64_t{b ? 1 : 0}); }

// An absent text leaves the key out altogether, whereas a present but empty one is still written
// as an empty string.
void putText(plist::Dictionary& d, const char* key, const std::optional<std::string>& text) {
    if (text) d.insert_or_assign(key, plist::Value(*text));
}

// The enable entry is written even when the proxy is off. Port 0 means no port was given, so a
// disabled record without host and port yields just one key with the value 0.
void addProxy(plist::Dictionary& d, const ProxyRecord& proxy, const ProxyProtocol& protocol) {
    d.insert_or_assign(protocol.enableEntry, flag(proxy.enable));
    putText(d, protocol.hostEntry, proxy.host);
    if (proxy.port != 0) d.insert_or_assign(protocol.portEntry, number(proxy.port));
}

}  // namespace

// The kind of link changes just the idle handling: PPPoE gets no idle disconnect and a timer of
// 1800, other links disconnect on idle with a timer of 600.
PPPOptionsDigest NetPrefGetDefaultPPPOptions(bool isPPPoE) {
    PPPOptionsDigest o;
    o.dialOnDemand = false;
    o.idleReminder = false;
    o.idleReminderTimer = 1800;
    o.disconnectOnIdle = !isPPPoE;
    o.disconnectOnIdleTimer = isPPPoE ? 1800 : 600;
    o.disconnectOnLogout = true;
    o.redialEnabled = true;
    o.redialCount = 1;
    o.redialInterval = 5;
    o.lcpEchoEnabled = true;
    o.vjCompression = true;
    o.displayTerminalWindow = false;
    o.verboseLogging = false;
    return o;
}

// The connection script is not set here. A caller adds one, as buildServiceEntities does, or the
// builder writes an empty string for it.
ModemDigest NetPrefDefaultModemDigest() {
    ModemDigest m;
    m.compressionAndErrorCorrection = true;
    m.speaker = true;
    m.pulseDial = false;
    m.waitForDialTone = true;
    return m;
}

std::string NetPrefPPPLogFile() { return NetPrefGetSystemRoot() + "/log/ppp.log"; }

std::int32_t NetPrefCreatePPPEntity(const PPPDigest& digest, plist::Dictionary& entity) {
    // The caller's dictionary is emptied at once and the entity is put together in a local one, so
    // the early return for a password that can't be encoded leaves the caller with an empty
    // result, not a partial one.
    entity.clear();
    // A digest without options is treated as a non-PPPoE link, which means idle disconnect on with
    // a timer of 600.
    const PPPOptionsDigest o = digest.options.value_or(NetPrefGetDefaultPPPOptions(false));
    plist::Dictionary e;
    putText(e, kSCPropUserDefinedName, digest.userDefinedName);
    // The key exists only for an inactive entity. Its presence is the mark, so an active entity
    // must lack the key and not hold a 0.
    if (!digest.active) e.insert_or_assign(kSCResvInactive, number(1));
    e.insert_or_assign(kSCPropNetPPPDialOnDemand, flag(o.dialOnDemand));
    e.insert_or_assign(kSCPropNetPPPDisconnectOnIdle, flag(o.disconnectOnIdle));
    e.insert_or_assign(kSCPropNetPPPDisconnectOnIdleTimer, number(o.disconnectOnIdleTimer));
    e.insert_or_assign(kSCPropNetPPPDisconnectOnLogout, flag(o.disconnectOnLogout));
    e.insert_or_assign(kSCPropNetPPPIdleReminder, flag(o.idleReminder));
    e.insert_or_assign(kSCPropNetPPPIdleReminderTimer, number(o.idleReminderTimer));
    e.insert_or_assign(kSCPropNetPPPLogfile, plist::Value(NetPrefPPPLogFile()));
    e.insert_or_assign(kSCPropNetPPPVerboseLogging, flag(o.verboseLogging));
    e.insert_or_assign(kSCPropNetPPPOverridePrimary, number(0));
    putText(e, kSCPropNetPPPAuthName, digest.accountName);
    // Without a password the key is omitted. With one, the encoded bytes are stored as data, not
    // as text.
    if (digest.password) {
        plist::Data encoded;
        if (std::int32_t status = NetPrefUtilCopyEncodedPPPPassword(*digest.password, encoded); status != 0) {
            return status;
        }
        e.insert_or_assign(kSCPropNetPPPAuthPassword, plist::Value(std::move(encoded)));
    }
    putText(e, kSCPropNetPPPCommAlternateRemoteAddress, digest.alternateRemoteAddress);
    e.insert_or_assign(kSCPropNetPPPCommDisplayTerminalWindow, flag(o.displayTerminalWindow));
    e.insert_or_assign(kSCPropNetPPPCommRedialCount, number(o.redialCount));
    e.insert_or_assign(kSCPropNetPPPCommRedialEnabled, flag(o.redialEnabled));
    e.insert_or_assign(kSCPropNetPPPCommRedialInterval, number(o.redialInterval));
    putText(e, kSCPropNetPPPCommRemoteAddress, digest.remoteAddress);
    e.insert_or_assign(kSCPropNetPPPCommUseTerminalScript, number(0));
    e.insert_or_assign(kSCPropNetPPPIPCPCompressionVJ, flag(o.vjCompression));
    e.insert_or_assign(kSCPropNetPPPLCPEchoEnabled, flag(o.lcpEchoEnabled));
    // Both echo values are written whatever the echo switch says, so turning the switch on later
    // needs no further keys.
    e.insert_or_assign(kSCPropNetPPPLCPEchoFailure, number(4));
    e.insert_or_assign(kSCPropNetPPPLCPEchoInterval, number(10));
    entity = std::move(e);
    return kNoErr;
}

// One digest switch drives both the data compression and the error correction key, so this builder
// can't set them apart.
std::int32_t NetPrefCreateModemEntity(const ModemDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropNetModemConnectionScript,
                            plist::Value(digest.connectionScript.value_or("")));
    entity.insert_or_assign(kSCPropNetModemDataCompression, flag(digest.compressionAndErrorCorrection));
    entity.insert_or_assign(kSCPropNetModemDialMode,
                            plist::Value(digest.waitForDialTone ? kSCValNetModemDialModeWaitForDialTone
                                                                : kSCValNetModemDialModeIgnoreDialTone));
    entity.insert_or_assign(kSCPropNetModemErrorCorrection, flag(digest.compressionAndErrorCorrection));
    entity.insert_or_assign(kSCPropNetModemPulseDial, flag(digest.pulseDial));
    entity.insert_or_assign(kSCPropNetModemSpeaker, flag(digest.speaker));
    return kNoErr;
}

// Empty lists leave their keys out, so a digest with neither servers nor domains produces an empty
// dictionary.
std::int32_t NetPrefCreateDNSEntity(const DNSDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    if (!digest.serverAddresses.empty()) {
        entity.insert_or_assign(
            kSCPropNetDNSServerAddresses,
            plist::Value(NetPrefUtilCreateArrayWithInetAddresses(digest.serverAddresses)));
    }
    if (!digest.searchDomains.empty()) {
        plist::Array domains(digest.searchDomains.begin(), digest.searchDomains.end());
        entity.insert_or_assign(kSCPropNetDNSSearchDomains, plist::Value(std::move(domains)));
    }
    return kNoErr;
}

std::int32_t NetPrefCreateIPv4Entity(const IPv4Digest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropNetIPv4ConfigMethod, plist::Value(digest.configMethod));
    putText(entity, kSCPropNetIPv4DHCPClientID, digest.dhcpClientID);
    // Addresses and subnet masks are stored as arrays even though the digest has just one of each.
    // The router below is a plain string instead.
    auto one = [](std::uint32_t a) {
        return plist::Value(plist::Array{NetPrefUtilCreateStringWithInetAddress(a)});
    };
    // Zero stands for "not set" in all three address fields, so a digest that carries only a
    // method, such as DHCP, yields no address keys.
    if (digest.address != 0) entity.insert_or_assign(kSCPropNetIPv4Addresses, one(digest.address));
    if (digest.subnetMask != 0) entity.insert_or_assign(kSCPropNetIPv4SubnetMasks, one(digest.subnetMask));
    if (digest.router != 0) {
        entity.insert_or_assign(kSCPropNetIPv4Router,
                                plist::Value(NetPrefUtilCreateStringWithInetAddress(digest.router)));
    }
    return kNoErr;
}

std::int32_t NetPrefCreateProxiesEntity(const ProxiesDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    // An absent list omits the key, while a present but empty list is stored as an empty array.
    if (digest.exceptionsList) {
        plist::Array list(digest.exceptionsList->begin(), digest.exceptionsList->end());
        entity.insert_or_assign(kSCPropNetProxiesExceptionsList, plist::Value(std::move(list)));
    }
    entity.insert_or_assign(kSCPropNetProxiesFTPPassive, flag(digest.ftpPassive));
    // Each table row names its record through a pointer to member, so one loop covers the
    // protocols, and a row added to the table needs no change here.
    for (const ProxyProtocol& protocol : kProxyProtocols) addProxy(entity, digest.*protocol.record, protocol);
    return kNoErr;
}

std::int32_t NetPrefCreateAppleTalkEntity(const AppleTalkDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropNetAppleTalkConfigMethod, plist::Value(digest.configMethod));
    putText(entity, kSCPropNetAppleTalkDefaultZone, digest.defaultZone);
    // The two numbers are written together or not at all. The separate switch decides, so a 0 in
    // either field is stored as a real value.
    if (digest.nodeGiven) {
        entity.insert_or_assign(kSCPropNetAppleTalkNetworkID, number(digest.networkID));
        entity.insert_or_assign(kSCPropNetAppleTalkNodeID, number(digest.nodeID));
    }
    if (!digest.active) entity.insert_or_assign(kSCResvInactive, number(1));
    return kNoErr;
}

std::int32_t NetPrefCreateAirPortEntity(const AirPortDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropMACAddress,
                            plist::Value(NetPrefUtilCreateStringWithMacAddress(digest.hardwareAddress)));
    putText(entity, kSCPropNetAirPortPreferredNetwork, digest.preferredNetwork);
    return kNoErr;
}

std::int32_t NetPrefCreateEthernetEntity(const EthernetDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropMACAddress,
                            plist::Value(NetPrefUtilCreateStringWithMacAddress(digest.hardwareAddress)));
    return kNoErr;
}

// Four of the texts are written even when empty; the subtype and the hardware variant appear only
// when the digest has them.
std::int32_t NetPrefCreateInterfaceEntity(const PortDigest& digest, plist::Dictionary& entity) {
    entity.clear();
    entity.insert_or_assign(kSCPropNetInterfaceDeviceName, plist::Value(digest.deviceName));
    entity.insert_or_assign(kSCPropUserDefinedName, plist::Value(digest.userDefinedName));
    entity.insert_or_assign(kSCPropNetInterfaceHardware, plist::Value(digest.hardware));
    entity.insert_or_assign(kSCPropNetInterfaceType, plist::Value(digest.type));
    putText(entity, kSCPropNetInterfaceSubType, digest.subType);
    putText(entity, kHardwareVariant, digest.hardwareVariant);
    return kNoErr;
}

// The empty order array matters: NetPrefReadServiceOrder fails when the array is missing, and
// NetPrefNewService needs that read to succeed before it can add a first service.
std::int32_t NetPrefCreateIPv4GlobalEntity(plist::Dictionary& entity) {
    entity = {{kSCPropNetPPPOverridePrimary, number(0)},
              {kSCPropNetServiceOrder, plist::Value(plist::Array{})}};
    return kNoErr;
}

std::int32_t NetPrefCreateNetInfoGlobalEntity(plist::Dictionary& entity) {
    entity.clear();
    return kNoErr;
}

std::int32_t NetPrefCreateEntity(const std::string& entityName, const EntityDigest& digest,
                                 plist::Dictionary& entity) {
    entity.clear();
    // The digest type is deduced from the builder's parameter, so each line below states both the
    // builder and the variant alternative it requires. A DNS name with a PPP digest, for instance,
    // makes get_if return null and ends in kParamErr with the entity still empty.
    auto build =
        [&]<class Digest>(std::int32_t (*builder)(const Digest&, plist::Dictionary&)) -> std::int32_t {
        const Digest* d = std::get_if<Digest>(&digest);
        return d == nullptr ? kParamErr : builder(*d, entity);
    };
    if (entityName == kSCEntNetInterface) return build(&NetPrefCreateInterfaceEntity);
    if (entityName == kSCEntNetProxies) return build(&NetPrefCreateProxiesEntity);
    if (entityName == kSCEntNetAppleTalk) return build(&NetPrefCreateAppleTalkEntity);
    if (entityName == kSCEntNetDNS) return build(&NetPrefCreateDNSEntity);
    if (entityName == kSCEntNetIPv4) return build(&NetPrefCreateIPv4Entity);
    if (entityName == kSCEntNetPPP) return build(&NetPrefCreatePPPEntity);
    if (entityName == kSCEntNetAirPort) return build(&NetPrefCreateAirPortEntity);
    if (entityName == kSCEntNetEthernet) return build(&NetPrefCreateEthernetEntity);
    if (entityName == kSCEntNetModem) return build(&NetPrefCreateModemEntity);
    // The name is matched before the digest is looked at, so an unknown name gives -1 whatever the
    // variant holds.
    return -1;
}

std::int32_t NetPrefCreateGlobalEntity(const std::string& entityName, plist::Dictionary& entity) {
    entity.clear();
    if (entityName == kSCEntNetIPv4) return NetPrefCreateIPv4GlobalEntity(entity);
    if (entityName == kSCEntNetNetInfo) return NetPrefCreateNetInfoGlobalEntity(entity);
    return -1;
}

}  // namespace sysconfig
