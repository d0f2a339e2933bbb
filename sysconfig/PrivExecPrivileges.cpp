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

std::int32_t PrivExecSetPrivilegedEUID() { return ::seteuid(0) == 0 ? 0 : errno; }

std::int32_t PrivExecTemporarilySetNonPrivilegedEUID() { return ::seteuid(::getuid()) == 0 ? 0 : errno; }

std::int32_t PrivExecPermanentlySetNonPrivilegedEUID() {
    const uid_t real = ::getuid();
    if (::setresuid(real, real, real) != 0) return errno;
    uid_t r = 0, e = 0, s = 0;
    if (::getresuid(&r, &e, &s) != 0) return errno;
    return r == real && e == real && s == real ? 0 : EPERM;
}

std::int32_t PrivExecSetRootGroups() {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(0, 0, 0) != 0) return errno;
    gid_t r = 1, e = 1, s = 1;
    if (::getresgid(&r, &e, &s) != 0) return errno;
    const int supplementary = ::getgroups(0, nullptr);
    if (supplementary < 0) return errno;
    return r == 0 && e == 0 && s == 0 && supplementary == 0 ? 0 : EPERM;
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
