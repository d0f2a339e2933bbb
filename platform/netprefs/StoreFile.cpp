/*
 * Turns the store's file into a StoreRead: a status, content that can be used whatever the status,
 * and a signature of the file as it was read. readStoreFile sorts the read errors into missing,
 * damaged and unreadable, and gives the text of a good read to parseStoreText. Store keeps the
 * signature and later compares it with a new signatureOf to notice another writer's commit.
 */
#include "platform/netprefs/StoreFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "platform/atomicfile/SetAside.h"
#include "platform/atomicfile/WholeFileRead.h"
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
    // Seconds are widened to 64 bits before the multiplication; 2 s and 5 ns give 2000000005.
    s.modifiedNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

// Pairs the default content with the signature of the damaged file, so a caller can still tell
// whether that file was replaced since.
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
    // Any failure of stat gives the empty signature, not only a missing file. Links are followed
    // here, unlike in readStoreFile.
    if (::stat(path.c_str(), &st) != 0) return {};
    return signatureFromStat(st);
}

// On failure `content` keeps its old value; on success `error` does.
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
    // Links are not followed: the store is a file the helper itself renamed
    // into place.
    atomicfile::RegularFileRead read = atomicfile::readRegularFile(path, kMaxStoreBytes, false);
    if (read.error == ENOENT) return {kOK, defaultStoreContent(), {}, {}};
    // Taken from the facts of this read, not from a second look at the path: a commit in between
    // could otherwise pair the old text with the new file's signature.
    const FileSignature signature = read.opened ? signatureFromStat(read.facts) : FileSignature{};
    // signatureOf is also what Store compares with later, so a link left untouched gives an equal
    // signature both times.
    if (read.error == ELOOP) return damaged(signatureOf(path), path + ": a symbolic link");
    if (read.error == atomicfile::kNotRegularFile || read.error == EFBIG) {
        return damaged(signature, path + ": " + atomicfile::readErrorText(read.error, kMaxStoreBytes));
    }
    if (read.error != 0) {
        return {kAccessError, defaultStoreContent(), signature,
                path + ": " + atomicfile::readErrorText(read.error, kMaxStoreBytes)};
    }
    StoreRead result;
    result.signature = signature;
    result.status = parseStoreText(read.text, result.content, result.error);
    if (result.status != kOK) return damaged(signature, path + ": " + result.error);
    return result;
}

// The current set is named by a path: "/Sets/1" leads to the entry "1" under "Sets". Changing
// either key means changing that text with it.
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
