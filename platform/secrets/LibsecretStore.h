#pragma once
// The desktop's secret service (the Secret Service protocol on the session
// bus) through libsecret: secrets go to the user's default keyring under the
// schema "com.kova.pultaro.Secret" with the attributes "service" and
// "account". A locked keyring is unlocked by the service's own prompt.

#include "platform/secrets/SecretStore.h"

namespace platform {

class LibsecretStore final : public SecretStore {
  public:
    bool store(const SecretKey& key, const QString& label, const QString& secret) override;
    std::optional<QString> lookup(const SecretKey& key) override;
    bool clear(const SecretKey& key) override;
    QString lastProblem() const override { return problem_; }

    // Whether a secret service answers on the session bus (it is started
    // when the bus knows how); when not, `why` says so.
    static bool serviceAnswers(QString* why = nullptr);

  private:
    QString problem_;
};

}  // namespace platform
