#pragma once
// A stored object's identifier, stable for the object's life: store
// (configuration) name, entity (table) and key. Tables declare their key as
// INTEGER PRIMARY KEY AUTOINCREMENT so that a deleted object's key is never
// handed to another. The URI text form stands wherever an object's identity is
// kept as text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace objectstore {

struct ObjectId {
    std::string store;
    std::string entity;
    std::int64_t key = 0;

    // "x-pn-object://<store>/<entity>/p<key>"
    std::string uri() const;
    // Nothing for text that is not such a URI (names may not contain "/").
    static std::optional<ObjectId> fromUri(std::string_view text);

    friend bool operator==(const ObjectId&, const ObjectId&) = default;
};

}  // namespace objectstore
