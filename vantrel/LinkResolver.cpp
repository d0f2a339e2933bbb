/*
 * Makes the DNS servers and search domains of links take effect, and takes them out again, in one
 * of three ways: systemd-resolved over the bus, the resolvconf program, or the resolver file
 * itself. ResolverKindInUse picks the way, and a link has to be undone by the way that set it. The
 * first two work per interface and leave the combining to the service or program. The file way
 * rebuilds the file from a list of links, keeping the former file and the last written text in a
 * state folder between runs. The bus and resolvconf functions return 0 or -1, ResolvFileMerge 0 or
 * an error code.
 */
#include "vantrel/LinkResolver.h"

#include <arpa/inet.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <sstream>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "vantrel/ProgramRun.h"

namespace vantrel {

namespace {

constexpr const char* kResolvedName = "org.freedesktop.resolve1";
constexpr const char* kResolvedPath = "/org/freedesktop/resolve1";
constexpr const char* kResolvedManager = "org.freedesktop.resolve1.Manager";
constexpr const char* kBusTimeout = "--timeout=5";
// Added to the interface name so that the entry stays apart from one another program registers for
// the same interface; setting and reverting must use the same name.
constexpr const char* kResolvconfSuffix = ".pultaro";
constexpr std::size_t kMaxResolvFile = 64 * 1024;

// The tail follows busctl's order for "call": service, object path, interface, method, signature,
// then the arguments as separate words.
std::vector<std::string> busCall(const ResolverPlaces& places, std::vector<std::string> tail) {
    std::vector<std::string> arguments{places.busctl, "--address=" + places.systemBus, kBusTimeout, "call"};
    arguments.insert(arguments.end(), tail.begin(), tail.end());
    return arguments;
}

// Keeps the order of first appearance, so whatever is added earlier has priority when merged()
// cuts the lists to their limits.
void addAll(std::vector<std::string>& into, const std::vector<std::string>& items) {
    for (const std::string& item : items) {
        if (std::find(into.begin(), into.end(), item) == into.end()) into.push_back(item);
    }
}

// The resolver file as it stands: a file's text, or a link's target and the
// text it leads to.
struct ResolvFile {
    enum class Kind { None, File, Link } kind = Kind::None;
    std::string target;
    std::string text;
};

std::optional<std::string> readText(const std::string& path) {
    atomicfile::RegularFileRead read = atomicfile::readRegularFile(path, kMaxResolvFile);
    if (read.error != 0) return std::nullopt;
    return std::move(read.text);
}

ResolvFile readResolvFile(const std::string& path) {
    ResolvFile file;
    struct stat st {};
    // lstat looks at the link itself; stat would report the file it leads to, and the link could
    // not be restored later.
    if (::lstat(path.c_str(), &st) != 0) return file;
    if (S_ISLNK(st.st_mode)) {
        char target[4096];
        const ssize_t length = ::readlink(path.c_str(), target, sizeof target - 1);
        if (length <= 0) return file;
        file.kind = ResolvFile::Kind::Link;
        // readlink writes no closing zero, so the target is taken by its length.
        file.target.assign(target, static_cast<std::size_t>(length));
    } else {
        file.kind = ResolvFile::Kind::File;
    }
    file.text = readText(path).value_or("");
    return file;
}

// The kept former file: "none", "file" or "link <target>" on its first line,
// a file's text after it.
std::string savedText(const ResolvFile& file) {
    switch (file.kind) {
        case ResolvFile::Kind::None:
            return "none\n";
        case ResolvFile::Kind::File:
            return "file\n" + file.text;
        case ResolvFile::Kind::Link:
            // The text is kept along with the target because later merges start from it, at a time
            // when the link itself has been replaced by the merged file.
            return "link " + file.target + "\n" + file.text;
    }
    return "none\n";
}

// Reverses savedText; a text with no first line, or with an unknown one, gives nothing, and the
// caller then has no former file to go back to.
std::optional<ResolvFile> parseSaved(const std::string& text) {
    const std::size_t end = text.find('\n');
    if (end == std::string::npos) return std::nullopt;
    const std::string head = text.substr(0, end);
    ResolvFile file;
    file.text = text.substr(end + 1);
    if (head == "none") {
        file.kind = ResolvFile::Kind::None;
    } else if (head == "file") {
        // The size test demands at least one character after the five of "link ", so a link never
        // comes back with an empty target.
        file.kind = ResolvFile::Kind::File;
    } else if (head.starts_with("link ") && head.size() > 5) {
        file.kind = ResolvFile::Kind::Link;
        file.target = head.substr(5);
    } else {
        return std::nullopt;
    }
    return file;
}

// The links' servers and domains first, then the former file's; its other
// lines (options, comments) as they were.
std::string merged(const std::string& former, const std::vector<LinkDns>& links) {
    // Link values are collected first so that they survive the limits: with a limit of 3, link
    // servers A and B and former servers B, C and D give A, B and C; the second B is a duplicate
    // and D is cut.
    std::vector<std::string> servers, domains, others;
    for (const LinkDns& link : links) {
        addAll(servers, link.servers);
        addAll(domains, link.searchDomains);
    }
    std::istringstream lines(former);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        std::vector<std::string> values;
        for (std::string value; words >> value;) values.push_back(value);
        if (keyword == "nameserver") {
            addAll(servers, values);
        } else if (keyword == "search" || keyword == "domain") {
            // Both keywords go into one list and one search line, since resolvers let the last of
            // several such lines replace the earlier ones.
            addAll(domains, values);
        } else if (!line.starts_with("# Mobile broadband link")) {
            // The header is written afresh below, so a header line in the former text is left out
            // instead of being doubled.
            others.push_back(line);
        }
    }
    std::string text =
        "# Mobile broadband link servers merged in while the link is up; the former file comes back after.\n";
    for (std::size_t i = 0; i < servers.size() && i < kMaxLinkNameServers; ++i) text += "nameserver " + servers[i] + "\n";
    if (!domains.empty()) {
        text += "search";
        for (std::size_t i = 0; i < domains.size() && i < kMaxLinkSearchDomains; ++i) text += " " + domains[i];
        text += "\n";
    }
    for (const std::string& line : others) text += line + "\n";
    return text;
}

// Puts the former file (or link, or nothing) back in place.
int restore(const std::string& path, const ResolvFile& former) {
    switch (former.kind) {
        case ResolvFile::Kind::None:
            // A file that is already gone is the wanted state, so ENOENT counts as success.
            return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
        case ResolvFile::Kind::File:
            return atomicfile::replaceFile(path, former.text, 0644).error;
        case ResolvFile::Kind::Link: {
            const std::string temporary = path + ".pultaro-link";
            ::unlink(temporary.c_str());
            // symlink cannot replace an existing name, so the link is made beside the file and
            // renamed over it in one step; a reader of the path never finds it missing. The
            // leftover of an earlier run is removed first, as it would make this call fail.
            if (::symlink(former.target.c_str(), temporary.c_str()) != 0) return errno;
            if (::rename(temporary.c_str(), path.c_str()) != 0) {
                // Saved before unlink can overwrite errno.
                const int error = errno;
                ::unlink(temporary.c_str());
                return error;
            }
            return 0;
        }
    }
    return 0;
}

}  // namespace

// These words are stored in link records and read back through ResolverKindNamed, so changing one
// makes existing records unreadable.
const char* ResolverKindName(ResolverKind kind) {
    switch (kind) {
        case ResolverKind::Resolved:
            return "resolved";
        case ResolverKind::Resolvconf:
            return "resolvconf";
        case ResolverKind::File:
            return "file";
    }
    return "file";
}

bool ResolverKindNamed(const std::string& name, ResolverKind& kind) {
    // A new kind has to be added to this list as well, or its name is never recognised. An unknown
    // name leaves the caller's kind untouched.
    for (ResolverKind each : {ResolverKind::Resolved, ResolverKind::Resolvconf, ResolverKind::File}) {
        if (name == ResolverKindName(each)) {
            kind = each;
            return true;
        }
    }
    return false;
}

ResolverKind ResolverKindInUse(const ResolverPlaces& places) {
    if (::access(places.busctl.c_str(), X_OK) == 0) {
        // Asks the bus whether resolved is running, without calling resolved itself, which could
        // start it. busctl prints the reply as "b true" or "b false"; on false or a failed call
        // the choice moves on to resolvconf, then to the file.
        const ProgramRun owner = VantrelRunProgram(busCall(
            places, {"org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner", "s",
                     kResolvedName}));
        if (owner.ok() && owner.output.starts_with("b true")) return ResolverKind::Resolved;
    }
    if (::access(places.resolvconf.c_str(), X_OK) == 0) return ResolverKind::Resolvconf;
    return ResolverKind::File;
}

int ResolvedSetLink(const ResolverPlaces& places, int interfaceIndex, const LinkDns& dns) {
    const std::string index = std::to_string(interfaceIndex);
    std::vector<std::string> servers{kResolvedName, kResolvedPath, kResolvedManager, "SetLinkDNS", "ia(iay)", index,
                                     std::to_string(dns.servers.size())};
    for (const std::string& server : dns.servers) {
        in_addr address{};
        // A bad address returns before any bus call is made, so the link's settings are untouched.
        // The parsed address is in network byte order, so its bytes come out as written on any
        // machine.
        if (::inet_pton(AF_INET, server.c_str(), &address) != 1) return -1;
        const auto* bytes = reinterpret_cast<const unsigned char*>(&address);
        servers.insert(servers.end(), {std::to_string(AF_INET), "4"});
        for (int i = 0; i < 4; ++i) servers.push_back(std::to_string(bytes[i]));
    }
    std::vector<std::string> domains{kResolvedName, kResolvedPath, kResolvedManager, "SetLinkDomains", "ia(sb)", index,
                                     std::to_string(dns.searchDomains.size())};
    // The flag after each domain says whether it is for routing only; "false" makes it a search
    // domain too.
    for (const std::string& domain : dns.searchDomains) domains.insert(domains.end(), {domain, "false"});
    if (!VantrelRunProgram(busCall(places, servers)).ok()) return -1;
    return VantrelRunProgram(busCall(places, domains)).ok() ? 0 : -1;
}

// RevertLink drops the servers and the domains together, so one call undoes both calls of
// ResolvedSetLink.
int ResolvedRevertLink(const ResolverPlaces& places, int interfaceIndex) {
    return VantrelRunProgram(busCall(places, {kResolvedName, kResolvedPath, kResolvedManager, "RevertLink", "i",
                                              std::to_string(interfaceIndex)}))
                   .ok()
               ? 0
               : -1;
}

int ResolvconfSetLink(const ResolverPlaces& places, const std::string& interfaceName, const LinkDns& dns) {
    return VantrelRunProgram({places.resolvconf, "-a", interfaceName + kResolvconfSuffix}, LinkDnsText(dns)).ok()
               ? 0
               : -1;
}

int ResolvconfRevertLink(const ResolverPlaces& places, const std::string& interfaceName) {
    return VantrelRunProgram({places.resolvconf, "-d", interfaceName + kResolvconfSuffix}).ok() ? 0 : -1;
}

// The list must hold every link that is to stay in effect, not just the one that changed, since
// the file is rebuilt from the former text each time. An empty list means the last link has gone
// and asks for the former file back.
int ResolvFileMerge(const ResolverPlaces& places, const std::string& stateFolder, const std::vector<LinkDns>& links) {
    const std::string savedPath = stateFolder + "/resolv.conf.former";
    const std::string writtenPath = stateFolder + "/resolv.conf.merged";
    const ResolvFile current = readResolvFile(places.resolvConf);
    const std::optional<std::string> keptText = readText(savedPath);
    const std::optional<ResolvFile> saved = keptText ? parseSaved(*keptText) : std::nullopt;
    const std::optional<std::string> written = readText(writtenPath);
    // The merge still stands: put back the former file. Someone else's
    // file since then stays as it is, and is the former file from now on.
    const bool ours = saved && written && current.kind == ResolvFile::Kind::File && current.text == *written;
    // While the merge stands, the base is the kept former file and not the current one. When a
    // second link comes up, the first link's servers therefore come from the list alone and do not
    // linger once that link leaves it.
    const ResolvFile former = ours ? *saved : current;
    if (links.empty()) {
        const int error = ours ? restore(places.resolvConf, former) : 0;
        // The state files go only after a successful restore; on an error they stay, so that a
        // later run can try again.
        if (error == 0) {
            ::unlink(writtenPath.c_str());
            ::unlink(savedPath.c_str());
        }
        return error;
    }
    if (int error = atomicfile::makeFolders(stateFolder); error != 0) return error;
    // When the merge still stands, the kept copy is already the right one; saving is needed only
    // when the current file becomes the former one.
    if (!ours) {
        if (const auto kept = atomicfile::replaceFile(savedPath, savedText(former), 0600); !kept) return kept.error;
    }
    const std::string text = merged(former.text, links);
    // Written first: a tool killed in between leaves a file that is no
    // longer ours, never a merge taken for the former file.
    if (const auto noted = atomicfile::replaceFile(writtenPath, text, 0600); !noted) return noted.error;
    // Readable by everyone, as programs of any user resolve names through it; the two state files
    // are for their owner alone.
    return atomicfile::replaceFile(places.resolvConf, text, 0644).error;
}

// Gives the lines that LinkDnsParse and LinkRecordParse read back, with all domains on one search
// line. With neither servers nor domains the text is empty.
std::string LinkDnsText(const LinkDns& dns) {
    std::string text;
    for (const std::string& server : dns.servers) text += "nameserver " + server + "\n";
    if (!dns.searchDomains.empty()) {
        text += "search";
        for (const std::string& domain : dns.searchDomains) text += " " + domain;
        text += "\n";
    }
    return text;
}

}  // namespace vantrel
