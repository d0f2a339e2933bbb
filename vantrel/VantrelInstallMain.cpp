// vantrel-install: the install step that puts the helper tool back when the
// application finds it missing, stale or without its setuid bit. The
// application runs it through pkexec; it takes no arguments and its paths
// are compiled in, so running it can only ever copy the installed template
// to the installed tool. Exits 0 or with the errno of the failure.

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sysconfig/PrivExecHygiene.h"
#include "sysconfig/PrivExecInstall.h"
#include "sysconfig/VantrelPaths.h"

int main(int argc, char**) {
    if (sysconfig::PrivExecDestroyInheritedEnvironment() != 0) return EIO;
    if (argc != 1) {
        std::fputs("vantrel-install takes no arguments\n", stderr);
        return EINVAL;
    }
    if (::geteuid() != 0) {
        std::fputs("vantrel-install must run as root\n", stderr);
        return EPERM;
    }
    const std::int32_t status =
        sysconfig::PrivExecInstallVantrel(sysconfig::kVantrelTemplatePath, sysconfig::kVantrelToolPath, 0);
    if (status != 0) {
        std::fprintf(stderr, "vantrel-install: %s\n", std::strerror(status));
        return status > 0 && status < 126 ? status : EIO;
    }
    return 0;
}
