#pragma once
// The system's dynamic store for the application: the rtnetlink store, driven
// by a socket notifier on the main thread, so that every watch hears of
// changes on the main thread.

#include <QSocketNotifier>
#include <memory>

#include "platform/dynamicstore/RtnetlinkDynamicStore.h"

class SystemDynamicStore final : public platform::DynamicStore {
  public:
    // Open on the main thread, once the application object exists. None,
    // with the reason in the log, when the kernel's routing socket is not
    // to be had.
    static std::shared_ptr<platform::DynamicStore> open();

    std::optional<plist::Value> get(std::string_view key) const override { return store_->get(key); }
    WatchId watch(std::vector<std::string> keys, std::vector<std::string> patterns,
                  ChangeCallback callback) override {
        return store_->watch(std::move(keys), std::move(patterns), std::move(callback));
    }
    void unwatch(WatchId id) override { store_->unwatch(id); }

    explicit SystemDynamicStore(std::unique_ptr<platform::RtnetlinkDynamicStore> store);

  private:
    const std::unique_ptr<platform::RtnetlinkDynamicStore> store_;
    QSocketNotifier notifier_;
};
