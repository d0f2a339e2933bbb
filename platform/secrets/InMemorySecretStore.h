#pragma once
// A secret store for tests and for a store that must not touch the disk:
// the secrets live in memory only. It can be told to refuse every call.

#include <QMap>
#include <utility>

#include "platform/secrets/SecretStore.h"

namespace platform {

class InMemorySecretStore final : public SecretStore {
  public:
    bool store(const SecretKey& key, const QString& label, const QString& secret) override;
    std::optional<QString> lookup(const SecretKey& key) override;
    bool clear(const SecretKey& key) override;
    QString lastProblem() const override { return problem_; }

    // While set, every call fails as an unreachable service would.
    void setFails(bool fails) { fails_ = fails; }
    // The label the secret under `key` was stored with ("" when none).
    QString labelOf(const SecretKey& key) const { return labels_.value(id(key)); }
    int storeCalls() const { return storeCalls_; }

  private:
    static std::pair<QString, QString> id(const SecretKey& key) { return {key.service, key.account}; }

    QMap<std::pair<QString, QString>, QString> secrets_;
    QMap<std::pair<QString, QString>, QString> labels_;
    QString problem_;
    bool fails_ = false;
    int storeCalls_ = 0;
};

}  // namespace platform
