#pragma once
// The part every dynamic store shares: the table of keys and values, the
// watches, and telling each watch which of its keys a change touched. A
// backend decides what the table holds and calls replace() or set()/remove();
// the callbacks run on the thread that made that call.

#include <map>
#include <memory>
#include <mutex>
#include <regex>

#include "platform/dynamicstore/DynamicStore.h"

namespace platform {

class KeyedStore : public DynamicStore {
  public:
    using Contents = std::map<std::string, plist::Value, std::less<>>;

    std::optional<plist::Value> get(std::string_view key) const override;
    WatchId watch(std::vector<std::string> keys, std::vector<std::string> patterns,
                  ChangeCallback callback) override;
    void unwatch(WatchId id) override;

  protected:
    // Makes `contents` the whole table and tells the watches what changed.
    void replace(Contents contents);
    void set(const std::string& key, plist::Value value);
    void remove(std::string_view key);

  private:
    struct Watch {
        std::vector<std::string> keys;
        std::vector<std::regex> patterns;
        std::shared_ptr<ChangeCallback> callback;
        bool matches(const std::string& key) const;
    };

    void notify(const std::vector<std::string>& changedKeys);

    mutable std::mutex mutex_;  // guards the table and the watches
    Contents contents_;
    std::map<WatchId, Watch> watches_;
    WatchId nextId_ = 1;
    // Held while callbacks run, so that unwatch() waits for a running one;
    // recursive, so that a callback may unwatch or read.
    std::recursive_mutex delivering_;
};

}  // namespace platform
