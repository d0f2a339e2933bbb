#pragma once
// The secret store of a desktop without a secret service: one file, readable
// and writable by the user alone (0600), in a folder only the user may enter
// (made or put back to 0700), replaced whole at each change. The secrets in
// it are in clear: the file's mode is their only guard, as for the user's
// other private files.

#include <QMap>
#include <utility>

#include "platform/secrets/SecretStore.h"

namespace platform {

class FileSecretStore final : public SecretStore {
  public:
    // The file "Secrets.json" in `folder` (created when missing).
    explicit FileSecretStore(QString folder);

    bool store(const SecretKey& key, const QString& label, const QString& secret) override;
    std::optional<QString> lookup(const SecretKey& key) override;
    bool clear(const SecretKey& key) override;
    QString lastProblem() const override { return problem_; }

    QString path() const { return path_; }
    // Moves each secret of the file into `service`, where it has none under
    // that key (its own is kept otherwise), and forgets the file's copy of
    // what `service` now holds: a secret service found later leaves no
    // clear-text copy behind. Answers how many left the file.
    int moveInto(SecretStore& service);
    // Larger files are not read; longer values are not stored.
    static constexpr int kLargestFile = 64 * 1024;
    static constexpr int kLongestValue = 4096;
    static constexpr int kMostSecrets = 64;

  private:
    struct Entry {
        QString label;
        QString secret;
    };
    using Entries = QMap<std::pair<QString, QString>, Entry>;
    // The entries in the file (none when it is missing or unreadable as a
    // secrets file); false when the file is there but cannot be read.
    bool read(Entries& entries);
    bool write(const Entries& entries);

    QString folder_;
    QString path_;
    QString problem_;
};

}  // namespace platform
