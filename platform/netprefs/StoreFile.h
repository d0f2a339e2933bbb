#pragma once
// The store's file: reading it as untrusted input, telling whether it changed
// since it was read, the content of a store that has no file yet, and setting
// a damaged file aside.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/plist/PropertyList.h"

namespace netprefs {

// A store larger than this is not one we wrote; it is treated as damaged
// rather than read into memory.
inline constexpr std::size_t kMaxStoreBytes = std::size_t{8} << 20;

// Identity of the file as last seen. Every commit renames a new file into
// place, so a change of inode, size or modification time means someone
// committed in between.
struct FileSignature {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNs = 0;
    friend bool operator==(const FileSignature&, const FileSignature&) = default;
};

FileSignature signatureOf(const std::string& path);

struct StoreRead {
    std::int32_t status = 0;  // kOK, kDamaged or kAccessError
    plist::Value content;     // the default content unless status is kOK and the file exists
    FileSignature signature;
    std::string error;  // what is wrong, for diagnostics
};

// A missing file reads as the default content with status kOK.
StoreRead readStoreFile(const std::string& path);

// kOK when `text` is an XML property list whose root is a dictionary, else
// kDamaged with the reason in `error`.
std::int32_t parseStoreText(std::string_view text, plist::Value& content, std::string& error);

// One location set, "Automatic", current, without services: what a machine
// has before anything was configured.
plist::Value defaultStoreContent();

// Renames the damaged file beside itself ("<name>.damaged-<UTC time>[-n]",
// see atomicfile::setAside) so that nothing is ever written over it; answers
// 0 or errno.
int keepDamagedAside(const std::string& path, std::string& asidePath);

}  // namespace netprefs
