#pragma once
// A dynamic store held in memory, for tests: whoever holds it sets and
// removes keys, and the watches hear of it at once, on the calling thread.

#include "platform/dynamicstore/KeyedStore.h"

namespace platform {

class InMemoryDynamicStore final : public KeyedStore {
  public:
    using KeyedStore::remove;
    using KeyedStore::replace;
    using KeyedStore::set;

    // Conveniences for the keys of one interface.
    void setLink(std::string_view interfaceName, bool active);
    void setIPv4Addresses(std::string_view interfaceName, const std::vector<std::string>& addresses);
};

}  // namespace platform
