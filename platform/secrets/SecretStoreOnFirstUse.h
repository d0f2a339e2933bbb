#pragma once
// A secret store chosen when a secret is first asked for, not before: finding
// the desktop's secret service is a blocking call on the session bus, which a
// start that never signs on should not wait for.

#include <functional>
#include <memory>

#include "platform/secrets/SecretStore.h"

namespace platform {

class SecretStoreOnFirstUse final : public SecretStore {
  public:
    using Choice = std::function<std::unique_ptr<SecretStore>()>;
    // `choose` runs once, at the first store, lookup or clear.
    explicit SecretStoreOnFirstUse(Choice choose) : choose_(std::move(choose)) {}

    bool store(const SecretKey& key, const QString& label, const QString& secret) override {
        return chosen().store(key, label, secret);
    }
    std::optional<QString> lookup(const SecretKey& key) override { return chosen().lookup(key); }
    bool clear(const SecretKey& key) override { return chosen().clear(key); }
    QString lastProblem() const override { return store_ ? store_->lastProblem() : QString(); }

    bool chosenYet() const { return store_ != nullptr; }

  private:
    SecretStore& chosen() {
        if (!store_) store_ = choose_();
        return *store_;
    }

    Choice choose_;
    std::unique_ptr<SecretStore> store_;
};

}  // namespace platform
