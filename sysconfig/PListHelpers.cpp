/*
 * Builds, walks and edits property lists held as values, answering a status code where a step can
 * fail. Reading, storing and removing at a key path share one walk, which stops at the dictionary
 * that should hold the last key; the calling function then looks up, sets or removes that key
 * itself. The variants that take a plist array turn it into a key path first and then go through
 * the same functions.
 */
#include "sysconfig/PListHelpers.h"

#include "platform/plist/Utf8.h"
#include "sysconfig/SysconfigStatus.h"

namespace sysconfig {

namespace {

// On an element that is not a text, the keys before it stay in `path`; the callers return at once
// and drop it. An empty array converts without error, and walkToParent then refuses the empty
// path.
std::int32_t keyPathFromArray(const plist::Array& keys, KeyPath& path) {
    path.clear();
    for (const auto& key : keys) {
        const std::string* text = key.asString();
        if (text == nullptr) return kParamErr;
        path.push_back(*text);
    }
    return kNoErr;
}

// Walks every key but the last; `Node` is Value or const Value.
template <class Node>
std::int32_t walkToParent(Node& dictionary, const KeyPath& keys, Node*& parent) {
    parent = nullptr;
    if (keys.empty() || !dictionary.isDictionary()) return kParamErr;
    Node* node = &dictionary;
    // The last key is never looked up here, so storing can create it and removing can report it
    // missing. With keys a, b, c the loop enters a, then b, and answers b's dictionary; with a
    // single key it does not run and the parent is `dictionary` itself.
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        Node* next = node->find(keys[i]);
        if (next == nullptr) return kKeyPathMissingErr;
        if (!next->isDictionary()) return kKeyPathNotDictionaryErr;
        node = next;
    }
    parent = node;
    return kNoErr;
}

}  // namespace

std::int32_t PListArrayCreateWithDictionaryKeys(const plist::Value& dictionary, plist::Array& keys) {
    keys.clear();
    const plist::Dictionary* d = dictionary.asDictionary();
    if (d == nullptr) return kParamErr;
    for (const auto& [key, value] : *d) keys.emplace_back(key);
    return kNoErr;
}

std::int32_t PListArrayCreateWithDictionaryValues(const plist::Value& dictionary, plist::Array& values) {
    values.clear();
    const plist::Dictionary* d = dictionary.asDictionary();
    if (d == nullptr) return kParamErr;
    for (const auto& [key, value] : *d) values.push_back(value);
    return kNoErr;
}

std::int32_t PListDictionaryCreateWithArrayOfKeysAndValues(const plist::Array& keys,
                                                           const plist::Array& values,
                                                           plist::Dictionary& dictionary) {
    dictionary.clear();
    if (keys.size() != values.size()) return kParamErr;
    // Filled apart from the output, so a key that is not a text halfway through leaves
    // `dictionary` empty instead of half filled.
    plist::Dictionary made;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string* key = keys[i].asString();
        if (key == nullptr) return kParamErr;
        // A repeated key keeps its last value: keys a, b, a with values 1, 2, 3 give a = 3 and b =
        // 2.
        made.insert_or_assign(*key, values[i]);
    }
    dictionary = std::move(made);
    return kNoErr;
}

std::int32_t PListDictionarySetNumber(plist::Value& dictionary, const std::string& key, std::int32_t value) {
    return dictionary.set(key, plist::Value(std::int64_t{value})) ? kNoErr : kParamErr;
}

std::int32_t PListStringCopyCString(const std::string& text, TextEncoding encoding, std::string& bytes) {
    bytes.clear();
    // Decoded even when the target is UTF-8, so that malformed text is refused rather than copied
    // through.
    const std::optional<std::u32string> codePoints = plist::decodeUtf8(text);
    if (!codePoints) return kKeyPathNotDictionaryErr;
    if (encoding == TextEncoding::UTF8) {
        bytes = text;
        return kNoErr;
    }
    // The limit is the first code point the encoding lacks. U+00E9 is 233: at or above 128, so
    // refused for ASCII, but below 256, so one byte E9 in Latin-1. U+20AC is refused by both.
    const char32_t limit = encoding == TextEncoding::ASCII ? 0x80 : 0x100;
    std::string converted;
    for (char32_t cp : *codePoints) {
        if (cp >= limit) return kKeyPathNotDictionaryErr;
        converted += static_cast<char>(static_cast<unsigned char>(cp));
    }
    bytes = std::move(converted);
    return kNoErr;
}

std::int32_t PListDictionaryGetValueAtPath(const plist::Value& dictionary, const KeyPath& keys,
                                           const plist::Value*& value) {
    value = nullptr;
    const plist::Value* parent = nullptr;
    if (std::int32_t status = walkToParent(dictionary, keys, parent); status != kNoErr) return status;
    const plist::Value* found = parent->find(keys.back());
    if (found == nullptr) return kKeyPathMissingErr;
    value = found;
    return kNoErr;
}

std::int32_t PListMutableDictionaryGetParentForPath(plist::Value& dictionary, const KeyPath& keys,
                                                    plist::Value*& parent) {
    // Values are held by value: the dictionaries on the way are already this
    // caller's own, and copies others took earlier stay as they were.
    return walkToParent(dictionary, keys, parent);
}

std::int32_t PListDictionarySetValueAtPath(plist::Value& dictionary, const KeyPath& keys,
                                           plist::Value value) {
    plist::Value* parent = nullptr;
    if (std::int32_t status = walkToParent(dictionary, keys, parent); status != kNoErr) return status;
    // The walk succeeds only with a dictionary as parent, so the answer of `set` is not looked at.
    parent->set(keys.back(), std::move(value));
    return kNoErr;
}

std::int32_t PListDictionaryRemoveValueAtPath(plist::Value& dictionary, const KeyPath& keys) {
    plist::Value* parent = nullptr;
    if (std::int32_t status = walkToParent(dictionary, keys, parent); status != kNoErr) return status;
    return parent->remove(keys.back()) ? kNoErr : kKeyPathMissingErr;
}

std::int32_t PListDictionaryGetValueAtPathArray(const plist::Value& dictionary, const plist::Array& keys,
                                                const plist::Value*& value) {
    // Cleared here as well, because a bad element in `keys` returns before the path function gets
    // to clear it.
    value = nullptr;
    KeyPath path;
    if (std::int32_t status = keyPathFromArray(keys, path); status != kNoErr) return status;
    return PListDictionaryGetValueAtPath(dictionary, path, value);
}

std::int32_t PListDictionarySetValueAtPathArray(plist::Value& dictionary, const plist::Array& keys,
                                                plist::Value value) {
    KeyPath path;
    if (std::int32_t status = keyPathFromArray(keys, path); status != kNoErr) return status;
    return PListDictionarySetValueAtPath(dictionary, path, std::move(value));
}

std::int32_t PListDictionaryRemoveValueAtPathArray(plist::Value& dictionary, const plist::Array& keys) {
    KeyPath path;
    if (std::int32_t status = keyPathFromArray(keys, path); status != kNoErr) return status;
    return PListDictionaryRemoveValueAtPath(dictionary, path);
}

void PListPropertyListDeepApplyFunction(const plist::Value& root,
                                        const std::function<void(const plist::Value&)>& function) {
    // Containers are passed as well as leaves, each before its content, and without the key or
    // index it sits under. Every level of nesting adds one level of recursion.
    function(root);
    if (const plist::Dictionary* d = root.asDictionary()) {
        for (const auto& [key, value] : *d) PListPropertyListDeepApplyFunction(value, function);
    } else if (const plist::Array* a = root.asArray()) {
        for (const auto& element : *a) PListPropertyListDeepApplyFunction(element, function);
    }
}

void PListPropertyListShallowApplyFunction(
    const plist::Value& root, const std::function<void(const plist::Value&, const plist::Value&)>& function) {
    if (const plist::Dictionary* d = root.asDictionary()) {
        // The key is wrapped in a temporary that lives only for this call, so `function` must copy
        // it to keep it. The same goes for the index of an array element below.
        for (const auto& [key, value] : *d) function(plist::Value(key), value);
    } else if (const plist::Array* a = root.asArray()) {
        for (std::size_t i = 0; i < a->size(); ++i)
            function(plist::Value(static_cast<std::int64_t>(i)), (*a)[i]);
    }
}

bool PListPropertyListIsLeaf(const plist::Value& value) { return !value.isDictionary() && !value.isArray(); }

std::int32_t PListPropertyListCreateFromXMLFile(const std::string& path, plist::Value& value) {
    plist::ReadResult read = plist::readXmlFile(path);
    if (!read) return kCoreFoundationUnknownErr;
    value = std::move(*read.value);
    return kNoErr;
}

std::int32_t PListDictionaryMerge(plist::Value& destination, const plist::Value& source) {
    const plist::Dictionary* from = source.asDictionary();
    if (from == nullptr || !destination.isDictionary()) return kParamErr;
    // Merges the top level only: a nested dictionary is replaced as a whole. Merging {a: {y: 2}}
    // into {a: {x: 1}} leaves {a: {y: 2}}, without x.
    for (const auto& [key, value] : *from) destination.set(key, value);
    return kNoErr;
}

}  // namespace sysconfig
