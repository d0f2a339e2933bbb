/*
 * Keeps short messages in numbered slots of fixed-size storages and finds a storage by its name in
 * either letter case.
 */
#include "tools/modemsim/MessageStorage.h"

#include "tools/modemsim/Text.h"

namespace modemsim {

std::optional<int> MessageStorage::store(StoredMessage message) {
    // The lowest free index wins, so with 1 and 3 taken the next message gets 2.
    for (int index = 1; index <= capacity; ++index) {
        if (!messages.count(index)) {
            messages[index] = std::move(message);
            return index;
        }
    }
    return std::nullopt;
}

MessageStores::MessageStores() {
    storages_["SM"] = MessageStorage{20, {}};
    storages_["ME"] = MessageStorage{50, {}};
}

MessageStorage* MessageStores::find(const std::string& name) {
    auto it = storages_.find(toUpper(name));
    return it != storages_.end() ? &it->second : nullptr;
}

std::vector<std::string> MessageStores::names() const {
    std::vector<std::string> out;
    for (const auto& [name, storage] : storages_) out.push_back(name);
    return out;
}

}  // namespace modemsim
