#include "sysconfig/PrivExecPrivileges.h"

#include <dirent.h>
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace sysconfig {

std::int32_t PrivExecSetPrivilegedEUID() {
    // The user first: only root may take root's group.
    if (::seteuid(0) != 0) return errno;
    return ::setegid(0) == 0 ? 0 : errno;
}

std::int32_t PrivExecTemporarilySetNonPrivilegedEUID() {
    // The group first, while the user may still set any.
    if (::setegid(::getgid()) != 0) return errno;
    return ::seteuid(::getuid()) == 0 ? 0 : errno;
}

std::int32_t PrivExecPermanentlySetNonPrivilegedEUID() {
    const gid_t realGroup = ::getgid();
    const uid_t real = ::getuid();
    // The groups first, while the user may still change them.
    if (::setresgid(realGroup, realGroup, realGroup) != 0 || ::setresuid(real, real, real) != 0) return errno;
    gid_t rg = 0, eg = 0, sg = 0;
    uid_t r = 0, e = 0, s = 0;
    if (::getresgid(&rg, &eg, &sg) != 0 || ::getresuid(&r, &e, &s) != 0) return errno;
    return rg == realGroup && eg == realGroup && sg == realGroup && r == real && e == real && s == real ? 0
                                                                                                       : EPERM;
}

std::int32_t PrivExecDropSupplementaryGroups() {
    if (::setgroups(0, nullptr) != 0) return errno;
    const int supplementary = ::getgroups(0, nullptr);
    if (supplementary < 0) return errno;
    return supplementary == 0 ? 0 : EPERM;
}

void CloseOpenFileDescriptorsInRange(int first, int limit) {
    for (int fd = first; fd < limit; ++fd) ::close(fd);
}

void CloseDescriptorsFrom(int first) {
    if (DIR* listing = ::opendir("/proc/self/fd")) {
        // Collected first: closing while the listing is read could skip entries.
        std::vector<int> open;
        const int own = ::dirfd(listing);
        while (const dirent* entry = ::readdir(listing)) {
            char* end = nullptr;
            errno = 0;
            const long fd = std::strtol(entry->d_name, &end, 10);
            if (end == entry->d_name || *end != '\0' || errno != 0) continue;  // "." and ".."
            if (fd >= first && fd <= INT_MAX && fd != own) open.push_back(static_cast<int>(fd));
        }
        ::closedir(listing);
        for (int fd : open) ::close(fd);
        return;
    }
    // Without /proc only the limits are left, and the hard one is the higher.
    rlimit limit{};
    int highest = INT_MAX;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_max < static_cast<rlim_t>(INT_MAX))
        highest = static_cast<int>(limit.rlim_max);
    CloseOpenFileDescriptorsInRange(first, highest);
}

}  // namespace sysconfig
