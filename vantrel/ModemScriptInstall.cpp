#include "vantrel/ModemScriptInstall.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/netprefs/AtomicFile.h"
#include "sysconfig/ModemScripts.h"
#include "vantrel/RequestValidator.h"

namespace vantrel {

namespace {

bool trusted(const struct stat& st, bool requireRootOwned) {
    return !requireRootOwned || (st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

std::int32_t readScript(const std::string& folder, const std::string& name, bool requireRootOwned,
                        std::string& content) {
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return errno;
    struct stat st {};
    if (::fstat(dir.get(), &st) != 0) return errno;
    if (!trusted(st, requireRootOwned)) return EPERM;

    const Descriptor file(::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return errno == ELOOP ? EPERM : errno;
    if (::fstat(file.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || !trusted(st, requireRootOwned)) return EPERM;
    if (st.st_size > static_cast<off_t>(sysconfig::kMaxModemScriptBytes)) return EFBIG;

    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(file.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        if (content.size() + static_cast<std::size_t>(n) > sysconfig::kMaxModemScriptBytes) return EFBIG;
        content.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

std::int32_t VantrelInstallModemScript(const std::string& folder, const std::string& sourceName,
                                       const std::string& destName, bool requireRootOwned) {
    if (!VantrelIsValidScriptName(sourceName) || !VantrelIsValidScriptName(destName)) return EINVAL;
    std::string content;
    if (std::int32_t status = readScript(folder, sourceName, requireRootOwned, content); status != 0)
        return status;
    const std::string installFolder = sysconfig::NetPrefModemScriptsInstallFolder();
    if (int status = netprefs::makeFolders(installFolder); status != 0) return status;
    return netprefs::writeFileAtomically(installFolder + "/" + destName, content, 0644);
}

}  // namespace vantrel
