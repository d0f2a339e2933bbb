/*
 * Reads and changes nested dictionaries by path, following links on the way. Each operation splits
 * the path into components, has resolve() turn them into a path free of links, and then walks that
 * path in the content. Reading a value resolves the whole path; storing and removing resolve only
 * the parent, so that they act on a link at the end and not on its target. The links followed by
 * one lookup share a single budget, however deeply they nest.
 */
#include "platform/netprefs/PrefsPath.h"

#include "platform/netprefs/NetPrefsStatus.h"
#include "platform/netprefs/StoreSchema.h"

namespace netprefs {

namespace {

using Components = std::vector<std::string>;

// Follows no links, so it expects components that resolve() has rewritten. No components give the
// top level itself.
const plist::Value* walk(const plist::Value& prefs, const Components& components) {
    const plist::Value* node = &prefs;
    for (const auto& c : components) {
        node = node->find(c);
        if (node == nullptr || !node->isDictionary()) return nullptr;
    }
    return node;
}

// Rewrites `components` into the path, free of links, of the dictionary they
// lead to. A link at the last component is followed only with `followLast`.
// With `create`, a missing dictionary ends the walk and the remaining
// components are taken as they are (the caller makes them). Every link
// followed, at any depth, takes one of `followsLeft`.
std::int32_t resolve(const plist::Value& prefs, const Components& components, bool followLast, bool create,
                     int& followsLeft, Components& real) {
    real.clear();
    const plist::Value* node = &prefs;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const plist::Value* child = node->find(components[i]);
        if (child == nullptr) {
            // Everything below a missing dictionary is missing too, so no link can be left to
            // follow in the rest.
            if (!create) return kNoKey;
            real.insert(real.end(), components.begin() + static_cast<std::ptrdiff_t>(i), components.end());
            return kOK;
        }
        if (!child->isDictionary()) return kNoKey;
        real.push_back(components[i]);
        node = child;
        const bool last = i + 1 == components.size();
        // Leaves `real` at the link's own dictionary, which is what pathGetLink reads.
        if (last && !followLast) break;
        const plist::Value* link = child->find(schema::kSCResvLink);
        if (link == nullptr) continue;
        const std::string* target = link->asString();
        if (target == nullptr) return kNoKey;
        // A link that names itself comes back here once for each follow until the budget is spent,
        // which also bounds the recursion.
        if (followsLeft <= 0) return kMaxLink;
        --followsLeft;
        Components targetComponents;
        if (std::int32_t status = splitPath(*target, targetComponents); status != kOK) return kNoKey;
        Components resolved;
        // The target is resolved without `create` even when the caller creates: a link to a
        // missing dictionary gives kNoKey, and nothing is made at its target.
        if (std::int32_t status = resolve(prefs, targetComponents, true, false, followsLeft, resolved);
            status != kOK) {
            return status;
        }
        // The target's path replaces all that was walked so far, and the remaining components go
        // on from there. If /Sets/1/S links to /Services/S, then /Sets/1/S/X becomes /Services/S
        // and then /Services/S/X.
        real = std::move(resolved);
        // Can't be null: the resolve above succeeds only for dictionaries that exist.
        node = walk(prefs, real);
    }
    return kOK;
}

// One lookup's walk, with the whole budget of link follows.
std::int32_t resolve(const plist::Value& prefs, const Components& components, bool followLast, bool create,
                     Components& real) {
    int followsLeft = kMaxLinkFollows;
    return resolve(prefs, components, followLast, create, followsLeft, real);
}

// Splits off the last component unresolved and resolves the rest: /Sets/1/Network gives the parent
// Sets, 1 and the last component Network. A link at the end of the parent is still on the way, so
// it is followed.
std::int32_t resolveParent(const plist::Value& prefs, std::string_view path, bool create, Components& parent,
                           std::string& last) {
    Components components;
    if (std::int32_t status = splitPath(path, components); status != kOK) return status;
    if (components.empty()) return kInvalidArgument;  // the top level is not a value of its own
    last = components.back();
    components.pop_back();
    return resolve(prefs, components, true, create, parent);
}

}  // namespace

std::int32_t splitPath(std::string_view path, std::vector<std::string>& components) {
    components.clear();
    if (path.empty() || path.front() != '/') return kInvalidArgument;
    if (path == "/") return kOK;
    path.remove_prefix(1);
    while (true) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        // An empty part comes from a doubled slash or a trailing one: "/a/" leaves nothing after
        // "a" and is refused.
        if (part.empty() || components.size() == static_cast<std::size_t>(plist::kMaxDepth))
            return kInvalidArgument;
        components.emplace_back(part);
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return kOK;
}

std::int32_t pathGetValue(const plist::Value& prefs, std::string_view path, const plist::Dictionary*& value) {
    value = nullptr;
    Components components, real;
    if (std::int32_t status = splitPath(path, components); status != kOK) return status;
    if (std::int32_t status = resolve(prefs, components, true, false, real); status != kOK) return status;
    const plist::Value* node = walk(prefs, real);
    if (node == nullptr) return kNoKey;
    // Points into `prefs`, so it must not be used after the content has changed or gone.
    value = node->asDictionary();
    return kOK;
}

std::int32_t pathGetLink(const plist::Value& prefs, std::string_view path, std::string& link) {
    link.clear();
    Components components, real;
    if (std::int32_t status = splitPath(path, components); status != kOK) return status;
    if (std::int32_t status = resolve(prefs, components, false, false, real); status != kOK) return status;
    const plist::Value* node = walk(prefs, real);
    const plist::Value* target = node == nullptr ? nullptr : node->find(schema::kSCResvLink);
    if (target == nullptr || !target->isString()) return kNoKey;
    link = *target->asString();
    return kOK;
}

std::int32_t pathSetValue(plist::Value& prefs, std::string_view path, plist::Dictionary value) {
    Components parent;
    std::string last;
    if (std::int32_t status = resolveParent(prefs, path, true, parent, last); status != kOK) return status;
    // Check the whole way before changing anything, so a failure leaves the
    // content as it was.
    const plist::Value* check = &prefs;
    for (const auto& c : parent) {
        const plist::Value* next = check->find(c);
        // From here on the dictionaries are new, so nothing can stand in the way.
        if (next == nullptr) break;
        if (!next->isDictionary()) return kNoKey;
        check = next;
    }
    plist::Value* node = &prefs;
    for (const auto& c : parent) {
        plist::Value* next = node->find(c);
        if (next == nullptr) {
            node->set(c, plist::Dictionary{});
            // Looked up again to go on in the stored dictionary, not in the temporary passed to
            // set().
            next = node->find(c);
        }
        node = next;
    }
    node->set(last, std::move(value));
    return kOK;
}

// Checks only the form of the target, which need not exist yet; until it does, lookups through the
// link answer kNoKey. "/" is refused as a target.
std::int32_t pathSetLink(plist::Value& prefs, std::string_view path, std::string_view target) {
    Components components;
    if (splitPath(target, components) != kOK || components.empty()) return kInvalidArgument;
    return pathSetValue(prefs, path, plist::Dictionary{{schema::kSCResvLink, plist::Value(target)}});
}

std::int32_t pathRemoveValue(plist::Value& prefs, std::string_view path) {
    Components parent;
    std::string last;
    if (std::int32_t status = resolveParent(prefs, path, false, parent, last); status != kOK) return status;
    plist::Value* node = &prefs;
    // No null check is needed: resolving without `create` has found each of these dictionaries.
    for (const auto& c : parent) node = node->find(c);
    const plist::Value* victim = node->find(last);
    if (victim == nullptr || !victim->isDictionary()) return kNoKey;
    // Removing a link leaves its target alone, and removing a target leaves the links to it, which
    // then answer kNoKey.
    node->remove(last);
    return kOK;
}

// Components are not checked: an empty one gives a doubled or trailing slash, which splitPath
// refuses. No components give "/".
std::string joinPath(std::initializer_list<std::string_view> components) {
    std::string path;
    for (auto c : components) {
        path += '/';
        path += c;
    }
    return path.empty() ? "/" : path;
}

}  // namespace netprefs
