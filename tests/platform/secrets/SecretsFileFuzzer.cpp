// The secrets file is read back at every look-up; whatever it holds (damaged,
// edited by hand, huge), reading must not fault, and what comes out of it
// keeps the store's bounds: at most kMostSecrets secrets, none longer than
// kLongestValue.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/secrets/FileSecretStore.h"

namespace {

// Takes what the file's store moves into it.
class TakingStore final : public platform::SecretStore {
  public:
    bool store(const platform::SecretKey&, const QString&, const QString& secret) override {
        taken.push_back(secret);
        return true;
    }
    std::optional<QString> lookup(const platform::SecretKey&) override { return std::nullopt; }
    bool clear(const platform::SecretKey&) override { return true; }
    QString lastProblem() const override { return {}; }
    std::vector<QString> taken;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir folder;
    if (!folder.isValid()) abort();
    const QString secretsFolder = folder.filePath(QStringLiteral("secrets"));
    QDir().mkpath(secretsFolder);
    QFile::setPermissions(secretsFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile file(QDir(secretsFolder).filePath(QStringLiteral("Secrets.json")));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);

    platform::FileSecretStore store(secretsFolder);
    const std::optional<QString> secret = store.lookup({QStringLiteral("web-sign-on"), QStringLiteral("ana")});
    if (secret && secret->size() > platform::FileSecretStore::kLongestValue) abort();
    TakingStore taking;
    const int moved = store.moveInto(taking);
    if (moved < 0 || moved > platform::FileSecretStore::kMostSecrets) abort();
    for (const QString& taken : taking.taken)
        if (taken.size() > platform::FileSecretStore::kLongestValue) abort();
    return 0;
}
