#pragma once
// Digests: plain records from which the entities (dictionaries) of the
// network configuration are built. A text that is "not given" is nullopt.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sysconfig {

struct PPPOptionsDigest {
    bool dialOnDemand = false;
    bool idleReminder = false;
    std::uint32_t idleReminderTimer = 0;
    bool disconnectOnIdle = false;
    std::uint32_t disconnectOnIdleTimer = 0;
    bool disconnectOnLogout = false;
    bool redialEnabled = false;
    std::uint32_t redialCount = 0;
    std::uint32_t redialInterval = 0;
    bool lcpEchoEnabled = false;
    bool vjCompression = false;
    bool displayTerminalWindow = false;
    bool verboseLogging = false;
};

struct PPPDigest {
    bool active = true;
    std::optional<std::string> userDefinedName;
    std::optional<std::string> accountName;
    std::optional<std::string> password;
    std::optional<std::string> remoteAddress;  // the access point name
    std::optional<std::string> alternateRemoteAddress;
    std::optional<PPPOptionsDigest> options;  // nullopt: the defaults
};

struct ModemDigest {
    std::optional<std::string> connectionScript;  // the script's file name
    bool compressionAndErrorCorrection = false;
    bool speaker = false;
    bool pulseDial = false;
    bool waitForDialTone = false;
};

struct DNSDigest {
    std::vector<std::uint32_t> serverAddresses;  // IPv4, network byte order
    std::vector<std::string> searchDomains;
};

struct IPv4Digest {
    std::string configMethod;
    std::uint32_t address = 0;  // network byte order; 0 = none
    std::uint32_t subnetMask = 0;
    std::uint32_t router = 0;
    std::optional<std::string> dhcpClientID;
};

struct ProxyRecord {
    bool enable = false;
    std::optional<std::string> host;
    std::uint16_t port = 0;  // 0 = none
};

struct ProxiesDigest {
    std::optional<std::vector<std::string>> exceptionsList;
    bool ftpPassive = false;
    ProxyRecord ftp, gopher, http, https, rtsp, socks;
};

struct AppleTalkDigest {
    bool active = false;
    std::string configMethod;
    bool nodeGiven = false;
    std::uint16_t networkID = 0;
    std::uint8_t nodeID = 0;
    std::optional<std::string> defaultZone;
};

using MacAddress = std::array<std::uint8_t, 6>;

struct AirPortDigest {
    MacAddress hardwareAddress{};
    std::optional<std::string> preferredNetwork;
};

struct EthernetDigest {
    MacAddress hardwareAddress{};
};

// A port (interface) as the serial-port scan produces it.
struct PortDigest {
    std::string deviceName;
    std::string hardware;
    std::optional<std::string> hardwareVariant;
    std::string type;
    std::optional<std::string> subType;
    std::string userDefinedName;
};

// The default PPP options of a modem port, or of a PPPoE service.
PPPOptionsDigest NetPrefGetDefaultPPPOptions(bool isPPPoE);

// The default modem: no script, compression and error correction, speaker on,
// tone dialling, waiting for the dial tone.
ModemDigest NetPrefDefaultModemDigest();

}  // namespace sysconfig
