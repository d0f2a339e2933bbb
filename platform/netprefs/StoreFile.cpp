#include "platform/netprefs/StoreFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/SetAside.h"
#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoreSchema.h"

namespace netprefs {

namespace {

FileSignature signatureFromStat(const struct stat& st) {
    FileSignature s;
    s.exists = true;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.size = st.st_size;
    s.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

StoreRead damaged(const FileSignature& signature, std::string why) {
    StoreRead result;
    result.status = kDamaged;
    result.content = defaultStoreContent();
    result.signature = signature;
    result.error = std::move(why);
    return result;
}

}  // namespace

FileSignature signatureOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return {};
    return signatureFromStat(st);
}

std::int32_t parseStoreText(std::string_view text, plist::Value& content, std::string& error) {
    plist::ReadResult read = plist::readXml(text);
    if (!read) {
        error = read.error;
        return kDamaged;
    }
    if (!read.value->isDictionary()) {
        error = "the root of the store is not a dictionary";
        return kDamaged;
    }
    content = std::move(*read.value);
    return kOK;
}

StoreRead readStoreFile(const std::string& path) {
    // Not waiting on a pipe put in the file's place: the check for a regular
    // file below refuses it.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) return {kOK, defaultStoreContent(), {}, {}};
        StoreRead result;
        result.status = errno == ELOOP ? kDamaged : kAccessError;
        result.content = defaultStoreContent();
        result.error = path + ": " + std::strerror(errno);
        if (result.status == kDamaged) result.signature = signatureOf(path);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return {kAccessError, defaultStoreContent(), {}, path + ": " + std::strerror(error)};
    }
    const FileSignature signature = signatureFromStat(st);
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return damaged(signature, path + " is not a regular file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            return {kAccessError, defaultStoreContent(), signature, path + ": " + std::strerror(error)};
        }
        if (n == 0) break;
        if (text.size() + static_cast<std::size_t>(n) > kMaxStoreBytes) {
            ::close(fd);
            return damaged(signature, path + " is larger than a store can be");
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    StoreRead result;
    result.signature = signature;
    result.status = parseStoreText(text, result.content, result.error);
    if (result.status != kOK) return damaged(signature, path + ": " + result.error);
    return result;
}

plist::Value defaultStoreContent() {
    using namespace schema;
    plist::Dictionary ipv4{{kSCPropNetPPPOverridePrimary, plist::Value(0)},
                           {kSCPropNetServiceOrder, plist::Value(plist::Array{})}};
    plist::Dictionary network{{kSCCompGlobal, plist::Dictionary{{kSCEntNetIPv4, ipv4}}},
                              {kSCCompService, plist::Dictionary{}}};
    plist::Dictionary set{{kSCCompNetwork, network}, {kSCPropUserDefinedName, plist::Value("Automatic")}};
    return plist::Dictionary{{kSCPrefSets, plist::Dictionary{{"1", set}}},
                             {kSCPrefNetworkServices, plist::Dictionary{}},
                             {kSCPrefCurrentSet, plist::Value("/Sets/1")}};
}

int keepDamagedAside(const std::string& path, std::string& asidePath) {
    const atomicfile::AsideResult aside = atomicfile::setAside(path, "damaged");
    asidePath = aside.path;
    return aside.error;
}

}  // namespace netprefs
