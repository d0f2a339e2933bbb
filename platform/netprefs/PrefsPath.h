#pragma once
// Path access to the store's content: "/Sets/1/Network/Global" names nested
// dictionaries from the top. A dictionary that holds a "__LINK__" text stands
// for the dictionary at the path it names, which is how a set refers to its
// services. A lookup follows at most kMaxLinkFollows links in all, so a store
// whose links loop, chain or fan out answers kMaxLink at once instead of
// holding the store's lock while it walks them.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace netprefs {

// A store we write follows one link per lookup (a set's entry for a service to
// the service), so this leaves ample room while a hostile fan-out, whose
// follows multiply with every level, stops after a few steps.
inline constexpr int kMaxLinkFollows = 32;

// The components of an absolute path; an empty vector for "/"; kInvalidArgument
// for a relative path, an empty component or more components than a property
// list nests deep (plist::kMaxDepth), which no path we use comes near.
std::int32_t splitPath(std::string_view path, std::vector<std::string>& components);

// The dictionary at `path`, links followed (also a link at the end).
std::int32_t pathGetValue(const plist::Value& prefs, std::string_view path, const plist::Dictionary*& value);

// The link text of the dictionary at `path` (links on the way followed, the
// last one not); kNoKey when that dictionary holds no link.
std::int32_t pathGetLink(const plist::Value& prefs, std::string_view path, std::string& link);

// Stores `value` at `path`, making missing dictionaries on the way; a link on
// the way is followed, one at the end is replaced.
std::int32_t pathSetValue(plist::Value& prefs, std::string_view path, plist::Dictionary value);
std::int32_t pathSetLink(plist::Value& prefs, std::string_view path, std::string_view target);

// Removes the dictionary (or link) at `path`; kNoKey when there is none.
std::int32_t pathRemoveValue(plist::Value& prefs, std::string_view path);

// "/" followed by the components joined with "/".
std::string joinPath(std::initializer_list<std::string_view> components);

}  // namespace netprefs
