/*
 * Writes an object's identity as text and reads it back. uri() joins the parts without checking
 * them; fromUri() is the strict side.
 */
#include "platform/objectstore/ObjectId.h"

#include <charconv>

namespace objectstore {

namespace {

constexpr std::string_view kScheme = "x-pn-object://";

bool validName(std::string_view name) { return !name.empty() && name.find('/') == std::string_view::npos; }

}  // namespace

std::string ObjectId::uri() const {
    return std::string(kScheme) + store + "/" + entity + "/p" + std::to_string(key);
}

std::optional<ObjectId> ObjectId::fromUri(std::string_view text) {
    if (!text.starts_with(kScheme)) return std::nullopt;
    text.remove_prefix(kScheme.size());
    auto first = text.find('/');
    if (first == std::string_view::npos) return std::nullopt;
    auto second = text.find('/', first + 1);
    if (second == std::string_view::npos) return std::nullopt;
    std::string_view store = text.substr(0, first);
    std::string_view entity = text.substr(first + 1, second - first - 1);
    std::string_view key = text.substr(second + 1);
    // "main/Note/p12" splits at 4 and 9 into "main", "Note" and "p12". A key shorter than two
    // characters has no digit after its "p".
    if (!validName(store) || !validName(entity) || key.size() < 2 || key[0] != 'p') return std::nullopt;
    key.remove_prefix(1);
    std::int64_t value = 0;
    auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The number must fill the rest of the text, so "p12x" and "p12/3" are refused, as are an
    // overflowing key, zero and negatives.
    if (ec != std::errc() || end != key.data() + key.size() || value <= 0) return std::nullopt;
    return ObjectId{std::string(store), std::string(entity), value};
}

}  // namespace objectstore
