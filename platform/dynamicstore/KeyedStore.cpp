/*
 * Keeps the table and its watches under one mutex and turns each change into callbacks. replace(),
 * set() and remove() alter the table under mutex_, release it, then pass the changed keys to
 * notify(), which works out the watches concerned and calls them with mutex_ released. Where both
 * locks are needed, delivering_ is taken first, in notify() as in unwatch(); the opposite order
 * could deadlock.
 */
#include "platform/dynamicstore/KeyedStore.h"

#include <algorithm>

namespace platform {

std::string interfaceLinkKey(std::string_view interfaceName) {
    return "State:/Network/Interface/" + std::string(interfaceName) + "/Link";
}

std::string interfaceIPv4Key(std::string_view interfaceName) {
    return "State:/Network/Interface/" + std::string(interfaceName) + "/IPv4";
}

std::string interfaceAirPortKey(std::string_view interfaceName) {
    return "State:/Network/Interface/" + std::string(interfaceName) + "/AirPort";
}

bool KeyedStore::Watch::matches(const std::string& key) const {
    if (std::find(keys.begin(), keys.end(), key) != keys.end()) return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::regex& pattern) { return std::regex_match(key, pattern); });
}

std::optional<plist::Value> KeyedStore::get(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto found = contents_.find(key);
    if (found == contents_.end()) return std::nullopt;
    return found->second;
}

DynamicStore::WatchId KeyedStore::watch(std::vector<std::string> keys, std::vector<std::string> patterns,
                                        ChangeCallback callback) {
    Watch watch{std::move(keys), {}, std::make_shared<ChangeCallback>(std::move(callback))};
    // Patterns are compiled before the lock and before an id is taken, so a bad one leaves the
    // store untouched.
    try {
        for (const std::string& pattern : patterns)
            watch.patterns.emplace_back(pattern, std::regex::ECMAScript);
    } catch (const std::regex_error&) {
        return 0;
    }
    std::lock_guard lock(mutex_);
    const WatchId id = nextId_++;
    watches_.emplace(id, std::move(watch));
    return id;
}

void KeyedStore::unwatch(WatchId id) {
    // Waits for a delivery on another thread to end; on the delivering thread itself the recursive
    // mutex lets a callback through at once.
    std::lock_guard delivering(delivering_);
    std::lock_guard lock(mutex_);
    watches_.erase(id);
}

void KeyedStore::replace(Contents contents) {
    std::vector<std::string> changed;
    {
        std::lock_guard lock(mutex_);
        auto before = contents_.begin();
        auto after = contents.begin();
        // Walks both sorted tables side by side, as in a merge. With a=1, b=1 before and b=2, c=1
        // after, a is gone, b differs and c is new, so changed becomes a, b, c, in key order.
        while (before != contents_.end() || after != contents.end()) {
            if (after == contents.end() || (before != contents_.end() && before->first < after->first)) {
                changed.push_back((before++)->first);
            } else if (before == contents_.end() || after->first < before->first) {
                changed.push_back((after++)->first);
            } else {
                if (!(before->second == after->second)) changed.push_back(after->first);
                ++before;
                ++after;
            }
        }
        contents_ = std::move(contents);
    }
    notify(changed);
}

void KeyedStore::set(const std::string& key, plist::Value value) {
    {
        std::lock_guard lock(mutex_);
        auto found = contents_.find(key);
        // Storing an equal value counts as no change and calls nobody.
        if (found != contents_.end() && found->second == value) return;
        contents_.insert_or_assign(key, std::move(value));
    }
    notify({key});
}

void KeyedStore::remove(std::string_view key) {
    {
        std::lock_guard lock(mutex_);
        auto found = contents_.find(key);
        if (found == contents_.end()) return;
        contents_.erase(found);
    }
    notify({std::string(key)});
}

void KeyedStore::notify(const std::vector<std::string>& changedKeys) {
    if (changedKeys.empty()) return;
    std::lock_guard delivering(delivering_);
    // Gathered before the first call because a callback may add or remove watches, which must not
    // happen in the middle of a loop over watches_. A watch added by a callback does not hear of
    // this change.
    std::vector<std::pair<WatchId, std::vector<std::string>>> due;
    {
        std::lock_guard lock(mutex_);
        for (const auto& [id, watch] : watches_) {
            std::vector<std::string> keys;
            for (const std::string& key : changedKeys) {
                if (watch.matches(key)) keys.push_back(key);
            }
            if (!keys.empty()) due.emplace_back(id, std::move(keys));
        }
    }
    for (const auto& [id, keys] : due) {
        std::shared_ptr<ChangeCallback> callback;
        {
            // A callback before this one may have ended this watch.
            std::lock_guard lock(mutex_);
            auto found = watches_.find(id);
            if (found == watches_.end()) continue;
            // The shared pointer keeps the callable alive when the callback unwatches itself and
            // its entry is erased during the call.
            callback = found->second.callback;
        }
        (*callback)(keys);
    }
}

}  // namespace platform
