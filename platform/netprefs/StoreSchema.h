/*
 * Gives one spelling to the keys and fixed values of the stored property list; defaultStoreContent
 * builds the first store from some of them. Changing a text changes the file format: stores
 * already written keep the old key, and parseStoreText, which checks only that the root is a
 * dictionary, would not notice. The constants are plain char pointers, so == between two of them
 * compares addresses; turn one side into a string to compare texts.
 */
#pragma once
// Names of the store's shape: the keys under which sets, services and their
// entities are kept. They are the published schema names of the system
// configuration the store stands in for, so a stored file reads the same.

namespace netprefs::schema {

// Top level.
inline constexpr const char* kSCPrefSets = "Sets";
// Not to be confused with kSCCompService, the "Service" dictionary inside a set. Both start empty
// in the default content.
inline constexpr const char* kSCPrefNetworkServices = "NetworkServices";
// Holds a path and not a bare set key: the default is "/Sets/1", made of the kSCPrefSets text and
// the key of the set.
inline constexpr const char* kSCPrefCurrentSet = "CurrentSet";

// Inside a set.
inline constexpr const char* kSCCompNetwork = "Network";
inline constexpr const char* kSCCompService = "Service";
// Lies beside "Service" under a set's "Network". In the default content the service order is found
// at Sets, 1, Network, Global, IPv4, ServiceOrder.
inline constexpr const char* kSCCompGlobal = "Global";

// Reserved keys.
inline constexpr const char* kSCResvLink = "__LINK__";
// Like __LINK__ it is wrapped in underscores, which no other name in this header contains, so
// neither can clash with an entity or property listed here.
inline constexpr const char* kSCResvInactive = "__INACTIVE__";

// Entities.
inline constexpr const char* kSCEntNetAirPort = "AirPort";
inline constexpr const char* kSCEntNetAppleTalk = "AppleTalk";
inline constexpr const char* kSCEntNetDNS = "DNS";
// The same text serves as a stored interface type and as a reported one further down. Pick the
// constant by the place it is used in, so that the meaning stays readable.
inline constexpr const char* kSCEntNetEthernet = "Ethernet";
inline constexpr const char* kSCEntNetInterface = "Interface";
inline constexpr const char* kSCEntNetIPv4 = "IPv4";
inline constexpr const char* kSCEntNetModem = "Modem";
inline constexpr const char* kSCEntNetNetInfo = "NetInfo";
// Four constants here have the text "PPP": this entity, the stored interface type, the reported
// interface type and an IPv4 configuration method. Only the position in the store tells them
// apart.
inline constexpr const char* kSCEntNetPPP = "PPP";
inline constexpr const char* kSCEntNetProxies = "Proxies";

// Common properties.
inline constexpr const char* kSCPropUserDefinedName = "UserDefinedName";
inline constexpr const char* kSCPropMACAddress = "MACAddress";
// Holds an array, empty in the default content.
inline constexpr const char* kSCPropNetServiceOrder = "ServiceOrder";
// Differs from kSCPropNetPPPOverridePrimary, whose text is "PPPOverridePrimary"; the default
// content writes that one, not this.
inline constexpr const char* kSCPropNetOverridePrimary = "OverridePrimary";

// Interface entity.
inline constexpr const char* kSCPropNetInterfaceDeviceName = "DeviceName";
inline constexpr const char* kSCPropNetInterfaceHardware = "Hardware";
inline constexpr const char* kSCPropNetInterfaceType = "Type";
inline constexpr const char* kSCPropNetInterfaceSubType = "SubType";
// The one constant in this header without the kSC prefix, so a search for that prefix misses it.
inline constexpr const char* kHardwareVariant = "HardwareVariant";
inline constexpr const char* kSCValNetInterfaceTypeEthernet = "Ethernet";
inline constexpr const char* kSCValNetInterfaceTypePPP = "PPP";
inline constexpr const char* kSCValNetInterfaceSubTypePPPSerial = "PPPSerial";
inline constexpr const char* kSCValNetInterfaceSubTypePPPoE = "PPPoE";

// Interface types as the interface objects report them.
inline constexpr const char* kSCNetworkInterfaceTypeEthernet = "Ethernet";
// This list is finer than the stored types above, which are just Ethernet and PPP. IEEE80211,
// Modem and Serial have no stored type constant of the same text, so code going between the two
// lists has to map values, not copy them.
inline constexpr const char* kSCNetworkInterfaceTypeIEEE80211 = "IEEE80211";
inline constexpr const char* kSCNetworkInterfaceTypeModem = "Modem";
inline constexpr const char* kSCNetworkInterfaceTypeSerial = "Serial";
inline constexpr const char* kSCNetworkInterfaceTypePPP = "PPP";

// AirPort, AppleTalk.
inline constexpr const char* kSCPropNetAirPortPreferredNetwork = "PreferredNetwork";
// Has the same text as kSCPropNetIPv4ConfigMethod, so the enclosing entity decides which values
// apply.
inline constexpr const char* kSCPropNetAppleTalkConfigMethod = "ConfigMethod";
inline constexpr const char* kSCPropNetAppleTalkDefaultZone = "DefaultZone";
inline constexpr const char* kSCPropNetAppleTalkNetworkID = "NetworkID";
inline constexpr const char* kSCPropNetAppleTalkNodeID = "NodeID";
inline constexpr const char* kSCValNetAppleTalkConfigMethodNode = "Node";

// DNS.
inline constexpr const char* kSCPropNetDNSServerAddresses = "ServerAddresses";
inline constexpr const char* kSCPropNetDNSSearchDomains = "SearchDomains";

// IPv4.
inline constexpr const char* kSCPropNetIPv4ConfigMethod = "ConfigMethod";
inline constexpr const char* kSCPropNetIPv4DHCPClientID = "DHCPClientID";
inline constexpr const char* kSCPropNetIPv4Addresses = "Addresses";
inline constexpr const char* kSCPropNetIPv4SubnetMasks = "SubnetMasks";
inline constexpr const char* kSCPropNetIPv4Router = "Router";
inline constexpr const char* kSCValNetIPv4ConfigMethodDHCP = "DHCP";
inline constexpr const char* kSCValNetIPv4ConfigMethodManual = "Manual";
inline constexpr const char* kSCValNetIPv4ConfigMethodPPP = "PPP";

// Modem.
inline constexpr const char* kSCPropNetModemConnectionScript = "ConnectionScript";
inline constexpr const char* kSCPropNetModemDataCompression = "DataCompression";
inline constexpr const char* kSCPropNetModemDialMode = "DialMode";
inline constexpr const char* kSCPropNetModemErrorCorrection = "ErrorCorrection";
inline constexpr const char* kSCPropNetModemPulseDial = "PulseDial";
inline constexpr const char* kSCPropNetModemSpeaker = "Speaker";
inline constexpr const char* kSCValNetModemDialModeWaitForDialTone = "WaitForDialTone";
inline constexpr const char* kSCValNetModemDialModeIgnoreDialTone = "IgnoreDialTone";

// PPP.
inline constexpr const char* kSCPropNetPPPAuthName = "AuthName";
// The store's file is written with mode 0644. With the Keychain encryption below, just a reference
// stands here, and SecretStore keeps the password in its own file of mode 0600.
inline constexpr const char* kSCPropNetPPPAuthPassword = "AuthPassword";
inline constexpr const char* kSCPropNetPPPAuthPasswordEncryption = "AuthPasswordEncryption";
// With this encryption, AuthPassword holds the password's reference in the
// secret store (SecretStore.h), not the password.
inline constexpr const char* kSCValNetPPPAuthPasswordEncryptionKeychain = "Keychain";
inline constexpr const char* kSCPropNetPPPCommAlternateRemoteAddress = "CommAlternateRemoteAddress";
inline constexpr const char* kSCPropNetPPPCommDisplayTerminalWindow = "CommDisplayTerminalWindow";
inline constexpr const char* kSCPropNetPPPCommRedialCount = "CommRedialCount";
// The switch is a key apart from its figures, CommRedialCount and CommRedialInterval, so a reader
// can meet one without the others. The idle, reminder and echo settings below are split the same
// way.
inline constexpr const char* kSCPropNetPPPCommRedialEnabled = "CommRedialEnabled";
inline constexpr const char* kSCPropNetPPPCommRedialInterval = "CommRedialInterval";
inline constexpr const char* kSCPropNetPPPCommRemoteAddress = "CommRemoteAddress";
inline constexpr const char* kSCPropNetPPPCommUseTerminalScript = "CommUseTerminalScript";
inline constexpr const char* kSCPropNetPPPDialOnDemand = "DialOnDemand";
inline constexpr const char* kSCPropNetPPPDisconnectOnIdle = "DisconnectOnIdle";
inline constexpr const char* kSCPropNetPPPDisconnectOnIdleTimer = "DisconnectOnIdleTimer";
inline constexpr const char* kSCPropNetPPPDisconnectOnLogout = "DisconnectOnLogout";
inline constexpr const char* kSCPropNetPPPIdleReminder = "IdleReminder";
inline constexpr const char* kSCPropNetPPPIdleReminderTimer = "IdleReminderTimer";
inline constexpr const char* kSCPropNetPPPIPCPCompressionVJ = "IPCPCompressionVJ";
inline constexpr const char* kSCPropNetPPPLCPEchoEnabled = "LCPEchoEnabled";
inline constexpr const char* kSCPropNetPPPLCPEchoFailure = "LCPEchoFailure";
inline constexpr const char* kSCPropNetPPPLCPEchoInterval = "LCPEchoInterval";
inline constexpr const char* kSCPropNetPPPLogfile = "Logfile";
// Listed with the PPP names, yet the default content puts it, as the number 0, in the IPv4
// dictionary of a set's "Global" and not in a PPP entity.
inline constexpr const char* kSCPropNetPPPOverridePrimary = "PPPOverridePrimary";
inline constexpr const char* kSCPropNetPPPVerboseLogging = "VerboseLogging";

// Proxies.
inline constexpr const char* kSCPropNetProxiesExceptionsList = "ExceptionsList";
inline constexpr const char* kSCPropNetProxiesFTPPassive = "FTPPassive";
// From here the keys come in threes for each protocol, Enable, Proxy and Port, such as FTPEnable,
// FTPProxy and FTPPort. FTPPassive and ExceptionsList stand outside that pattern.
inline constexpr const char* kSCPropNetProxiesFTPEnable = "FTPEnable";
inline constexpr const char* kSCPropNetProxiesFTPProxy = "FTPProxy";
inline constexpr const char* kSCPropNetProxiesFTPPort = "FTPPort";
inline constexpr const char* kSCPropNetProxiesGopherEnable = "GopherEnable";
inline constexpr const char* kSCPropNetProxiesGopherProxy = "GopherProxy";
inline constexpr const char* kSCPropNetProxiesGopherPort = "GopherPort";
inline constexpr const char* kSCPropNetProxiesHTTPEnable = "HTTPEnable";
inline constexpr const char* kSCPropNetProxiesHTTPProxy = "HTTPProxy";
inline constexpr const char* kSCPropNetProxiesHTTPPort = "HTTPPort";
// These texts also begin with "HTTP", so match whole keys: a search by that prefix finds both
// protocols.
inline constexpr const char* kSCPropNetProxiesHTTPSEnable = "HTTPSEnable";
inline constexpr const char* kSCPropNetProxiesHTTPSProxy = "HTTPSProxy";
inline constexpr const char* kSCPropNetProxiesHTTPSPort = "HTTPSPort";
inline constexpr const char* kSCPropNetProxiesRTSPEnable = "RTSPEnable";
inline constexpr const char* kSCPropNetProxiesRTSPProxy = "RTSPProxy";
inline constexpr const char* kSCPropNetProxiesRTSPPort = "RTSPPort";
inline constexpr const char* kSCPropNetProxiesSOCKSEnable = "SOCKSEnable";
inline constexpr const char* kSCPropNetProxiesSOCKSProxy = "SOCKSProxy";
inline constexpr const char* kSCPropNetProxiesSOCKSPort = "SOCKSPort";

}  // namespace netprefs::schema
