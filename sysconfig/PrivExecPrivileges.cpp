#include "sysconfig/PrivExecPrivileges.h"

#include <unistd.h>

#include <cerrno>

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

void CloseOpenFileDescriptorsInRange(int first, int limit) {
    for (int fd = first; fd < limit; ++fd) ::close(fd);
}

}  // namespace sysconfig
