#pragma once
// The system's store of network passwords, standing in for the system
// keychain: one property list under the system root, a dictionary from a
// reference to a password text, readable and writable by its owner only. The
// network-preferences store, which every user may read, keeps only the
// reference. Writers change it under the network-preferences store's lock,
// in the same switch as the store (see Store::commit).

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/atomicfile/FileSwitch.h"

namespace netprefs {

inline constexpr const char* kSecretStoreFileName = "secrets.plist";
// Far more than the passwords of every service a machine could have; a
// larger file is not one we wrote.
inline constexpr std::size_t kMaxSecretStoreBytes = std::size_t{1} << 20;

class SecretStore {
  public:
    explicit SecretStore(const std::string& root);

    const std::string& filePath() const { return filePath_; }

    // Reads the file. A missing file holds nothing (kOK). kDamaged for
    // anything but a regular file, one larger than kMaxSecretStoreBytes, or
    // one that is not a dictionary of texts; kAccessError when it can't be
    // read. Nothing is held after a failure.
    std::int32_t load();

    // Sets a damaged file aside (never written over) and starts empty;
    // answers kOK or kAccessError.
    std::int32_t setDamagedAside();

    std::optional<std::string> find(const std::string& reference) const;
    void set(const std::string& reference, std::string secret);
    void remove(const std::string& reference);
    const std::map<std::string, std::string>& secrets() const { return secrets_; }
    // Whether a password was set or removed since the file was read.
    bool hasChanges() const { return changed_; }

    // Adds the file's new content (mode 0600) to `change`, to be switched
    // with the other files of a commit; kInvalidArgument, adding nothing,
    // for a text the file can't carry.
    std::int32_t stage(atomicfile::FileSwitch& change) const;

    // Replaces the file on its own with mode 0600, making the root when it
    // is missing; kInvalidArgument for a text the file can't carry,
    // kAccessError when it can't be written.
    std::int32_t save();

  private:
    std::string root_;
    std::string filePath_;
    std::map<std::string, std::string> secrets_;
    bool changed_ = false;
};

}  // namespace netprefs
