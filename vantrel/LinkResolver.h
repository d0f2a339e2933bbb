#pragma once
// Putting a link's DNS servers and search domains into effect on the
// machine's resolver, and taking them out again, in whichever way the
// machine resolves names:
//  - systemd-resolved, when it owns its name on the system bus: the link's
//    own settings (SetLinkDNS, SetLinkDomains; RevertLink), which go away
//    with the link by themselves;
//  - resolvconf, when installed: a record of the link's ("<link>.pultaro");
//  - otherwise the resolver file itself: the links' servers and domains
//    merged in front of what it held, the former file (or link) kept under
//    the tool's state folder and put back once no link needs the merge, as
//    long as nobody else has rewritten the file meanwhile.
// Servers and domains arrive checked (LinkRecords.h); programs run with
// fixed argument vectors (ProgramRun.h).

#include <cstddef>
#include <string>
#include <vector>

namespace vantrel {

// The resolver reads no more than these.
inline constexpr std::size_t kMaxLinkNameServers = 3;
inline constexpr std::size_t kMaxLinkSearchDomains = 6;

struct LinkDns {
    std::vector<std::string> servers;        // IPv4 addresses in dotted form
    std::vector<std::string> searchDomains;  // domain names
    friend bool operator==(const LinkDns&, const LinkDns&) = default;
};

// Where the machine's resolver lives; the installed tool's defaults, and a
// test copy's under its own root.
struct ResolverPlaces {
    std::string systemBus = "unix:path=/run/dbus/system_bus_socket";
    std::string busctl = "/usr/bin/busctl";
    std::string resolvconf = "/sbin/resolvconf";
    std::string resolvConf = "/etc/resolv.conf";
};

enum class ResolverKind { Resolved, Resolvconf, File };

const char* ResolverKindName(ResolverKind kind);
bool ResolverKindNamed(const std::string& name, ResolverKind& kind);

// The way in use now: resolved when its name has an owner on the bus, else
// resolvconf when it is installed, else the file.
ResolverKind ResolverKindInUse(const ResolverPlaces& places);

// 0, or -1 when a program failed.
int ResolvedSetLink(const ResolverPlaces& places, int interfaceIndex, const LinkDns& dns);
int ResolvedRevertLink(const ResolverPlaces& places, int interfaceIndex);
int ResolvconfSetLink(const ResolverPlaces& places, const std::string& interfaceName, const LinkDns& dns);
int ResolvconfRevertLink(const ResolverPlaces& places, const std::string& interfaceName);

// Makes the resolver file hold the merge of `links` over the former file,
// or (no links) the former file again; the former file and what was
// written are kept in `stateFolder`. 0 or the errno of the failure.
int ResolvFileMerge(const ResolverPlaces& places, const std::string& stateFolder, const std::vector<LinkDns>& links);

// The resolver file's form of the servers and domains.
std::string LinkDnsText(const LinkDns& dns);

}  // namespace vantrel
