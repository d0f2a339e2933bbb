/*
 * Finds modem scripts in a set of folders, merges their names into one sorted list, and reads a
 * script by name. Listing and reading use different folders: the default list covers the user's,
 * the installed and the shipped folder, while NetPrefReadModemScript() tries the one under the
 * given root and then the read-only one. Status values are errno numbers, with 0 for success. The
 * configured folders are process-wide, so setting them affects later calls everywhere that use
 * them.
 */
#include "sysconfig/ModemScripts.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/atomicfile/AtomicFile.h"
#include "platform/atomicfile/WholeFileRead.h"
#include "platform/bundle/ResourcesFolder.h"
#include "sysconfig/NaturalCompare.h"
#include "sysconfig/NetPrefSession.h"

namespace sysconfig {

namespace {

constexpr const char* kScriptsSubfolder = "/modem-scripts";

// Empty means not configured, so the default folders apply. As a static inside the function, the
// vector is ready even for a call during static initialisation elsewhere.
std::vector<std::string>& configuredFolders() {
    static std::vector<std::string> folders;
    return folders;
}

std::string& configuredReadOnlyFolder() {
    static std::string folder;
    return folder;
}

// A variable that is unset or not an absolute path is ignored. With neither usable, the empty
// result makes NetPrefModemScriptFolders() leave the user's folder out.
std::string userFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') return std::string(data) + "/pultaro" + kScriptsSubfolder;
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/')
        return std::string(home) + "/.local/share/pultaro" + kScriptsSubfolder;
    return {};
}

bool lessByName(const std::string& a, const std::string& b) { return naturalCompare(a, b, true) < 0; }

std::int32_t listFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = ::opendir(folder.c_str());
    // A missing folder counts as an empty one, so the other folders are still listed.
    if (dir == nullptr) return errno == ENOENT || errno == ENOTDIR ? 0 : errno;
    // readdir() returns null both at the end and on an error. Only errno tells them apart, so it
    // has to be 0 before each call.
    errno = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name.front() == '.') continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            names.push_back(name);
        }
        // A failed fstatat(), say for a file just deleted, must not look like a readdir() error.
        errno = 0;
    }
    // Saved first, since closedir() may change errno.
    const int error = errno;
    ::closedir(dir);
    return error;
}

bool trusted(const struct stat& st, bool requireRootOwned) {
    // When root ownership is asked for, the group and others may not have write permission either:
    // mode 0644 passes, 0664 does not.
    return !requireRootOwned || (st.st_uid == 0 && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0);
}

}  // namespace

std::string NetPrefModemScriptsInstallFolder() { return NetPrefGetSystemRoot() + kScriptsSubfolder; }

void NetPrefRemoveModemScriptLeftovers(const std::string& root) {
    atomicfile::removeEveryLeftoverTemporary(root + kScriptsSubfolder);
}

std::string NetPrefShippedModemScriptsFolder() { return platform::resourcesFolder() + kScriptsSubfolder; }

std::string NetPrefReadOnlyModemScriptsFolder() {
    const std::string& folder = configuredReadOnlyFolder();
    return folder.empty() ? platform::installedResourcesFolder() + kScriptsSubfolder : folder;
}

void NetPrefSetReadOnlyModemScriptsFolder(std::string folder) {
    configuredReadOnlyFolder() = std::move(folder);
}

std::vector<std::string> NetPrefModemScriptFolders() {
    if (!configuredFolders().empty()) return configuredFolders();
    std::vector<std::string> folders;
    if (std::string user = userFolder(); !user.empty()) folders.push_back(user);
    folders.push_back(NetPrefModemScriptsInstallFolder());
    folders.push_back(NetPrefShippedModemScriptsFolder());
    return folders;
}

void NetPrefSetModemScriptFolders(std::vector<std::string> folders) {
    configuredFolders() = std::move(folders);
}

std::int32_t NetPrefCreateCCLArray(std::vector<std::string>& list, std::size_t* defaultIndex) {
    return NetPrefCreateCCLArrayInFolders(NetPrefModemScriptFolders(), list, defaultIndex);
}

std::int32_t NetPrefCreateCCLArrayInFolders(const std::vector<std::string>& folders,
                                            std::vector<std::string>& list, std::size_t* defaultIndex) {
    list.clear();
    if (defaultIndex != nullptr) *defaultIndex = 0;
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        // One failing folder ends the whole listing, with `list` left empty rather than partly
        // filled.
        if (std::int32_t status = listFolder(folder, names); status != 0) return status;
    }
    std::sort(names.begin(), names.end(), lessByName);
    // A script found in several folders is listed once. unique() only sees neighbours, so it
    // relies on the sort having used the same comparison.
    names.erase(std::unique(names.begin(), names.end(),
                            [](const std::string& a, const std::string& b) {
                                return naturalCompare(a, b, true) == 0;
                            }),
                names.end());
    if (defaultIndex != nullptr) {
        // The binary search needs the order of the sort above. When the default script is not in
        // the list the index stays 0, which names no entry if the list is empty.
        auto found =
            std::lower_bound(names.begin(), names.end(), std::string(kDefaultModemScript), lessByName);
        if (found != names.end() && naturalCompare(*found, kDefaultModemScript, true) == 0) {
            *defaultIndex = static_cast<std::size_t>(found - names.begin());
        }
    }
    list = std::move(names);
    return 0;
}

bool NetPrefIsValidModemScriptName(const std::string& name) {
    if (name.empty() || name.size() > 255 || name.front() == '.') return false;
    return std::none_of(name.begin(), name.end(), [](char c) {
        // As a signed char, a UTF-8 byte from 0x80 up would be negative and so count as below
        // 0x20; unsigned, it passes.
        const auto u = static_cast<unsigned char>(c);
        return c == '/' || u < 0x20 || u == 0x7F;
    });
}

bool NetPrefIsRequestableModemScriptName(const std::string& name) {
    constexpr std::size_t kMaxRequestableName = 64;
    if (name.empty() || name.size() > kMaxRequestableName) return false;
    const bool allowed = std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
               c == '_' || c == '-';
    });
    // The character set lets dots through, so it is this call that refuses a leading one, as in
    // "..".
    return allowed && NetPrefIsValidModemScriptName(name);
}

std::int32_t NetPrefReadModemScriptFile(const std::string& folder, const std::string& name,
                                        bool requireRootOwned, std::string& content) {
    content.clear();
    if (!NetPrefIsValidModemScriptName(name)) return EINVAL;
    const atomicfile::Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0) return errno;
    struct stat st {};
    // The checks use the open descriptor, and the file is opened relative to it, so the folder
    // judged is the one read from even if its path is changed meanwhile.
    if (::fstat(dir.get(), &st) != 0) return errno;
    if (!trusted(st, requireRootOwned)) return EPERM;

    // Not following links, and not waiting on a pipe someone left there.
    const atomicfile::Descriptor file(
        ::openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) return errno == ELOOP ? EPERM : errno;
    if (::fstat(file.get(), &st) != 0) return errno;
    if (!S_ISREG(st.st_mode) || !trusted(st, requireRootOwned)) return EPERM;
    if (st.st_size > static_cast<off_t>(kMaxModemScriptBytes)) return EFBIG;

    std::string text;
    // The limit is given again because the file may grow after fstat(). `content` is filled only
    // once the read has succeeded.
    if (const int error = atomicfile::readToEnd(file.get(), text, kMaxModemScriptBytes); error != 0)
        return error;
    content = std::move(text);
    return 0;
}

std::int32_t NetPrefReadModemScript(const std::string& root, const std::string& name, std::string& content) {
    content.clear();
    for (const auto& folder : {root + kScriptsSubfolder, NetPrefReadOnlyModemScriptsFolder()}) {
        const std::int32_t status = NetPrefReadModemScriptFile(folder, name, false, content);
        // Only a missing script or folder leads on to the read-only folder. A script refused under
        // `root`, such as a link answered with EPERM, is not replaced by its namesake there.
        if (status != ENOENT) return status;
    }
    return ENOENT;
}

}  // namespace sysconfig
