#pragma once
// Helpers over property lists: containers from keys and values, and values
// reached inside nested dictionaries by a key path. A key path walks
// dictionaries only: every key but the last names a dictionary. Results go
// out through reference slots that are cleared on entry and stay empty on
// failure.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/plist/PropertyList.h"

namespace sysconfig {

using KeyPath = std::vector<std::string>;

// -4960 when the object is none (false), else 0.
template <class T>
std::int32_t PListError(const T* object) {
    return object == nullptr ? -4960 : 0;
}
inline std::int32_t PListErrorBoolean(bool ok) { return ok ? 0 : -4960; }

// Keys and values of a dictionary, in the same (key) order; -50 for a value
// that is not a dictionary.
std::int32_t PListArrayCreateWithDictionaryKeys(const plist::Value& dictionary, plist::Array& keys);
std::int32_t PListArrayCreateWithDictionaryValues(const plist::Value& dictionary, plist::Array& values);

// Pairs keys (texts) and values element by element; -50 when the counts
// differ or a key is not a text.
std::int32_t PListDictionaryCreateWithArrayOfKeysAndValues(const plist::Array& keys,
                                                           const plist::Array& values,
                                                           plist::Dictionary& dictionary);

// Stores a signed 32-bit integer under the key, replacing any value.
std::int32_t PListDictionarySetNumber(plist::Value& dictionary, const std::string& key, std::int32_t value);

enum class TextEncoding { UTF8, ASCII, Latin1 };

// The UTF-8 text converted to the encoding; 5401 when a character can't be
// represented (or the text is not valid UTF-8).
std::int32_t PListStringCopyCString(const std::string& text, TextEncoding encoding, std::string& bytes);

// The value at the key path (not copied: valid while the dictionary lives).
// 5400 when a key is missing, 5401 when an element before the last is not a
// dictionary, -50 for an empty path or a value that is not a dictionary.
std::int32_t PListDictionaryGetValueAtPath(const plist::Value& dictionary, const KeyPath& keys,
                                           const plist::Value*& value);
// Stores the value at the path; missing dictionaries on the way are not made.
std::int32_t PListDictionarySetValueAtPath(plist::Value& dictionary, const KeyPath& keys, plist::Value value);
// Removes the value; 5400 when the last key is not there.
std::int32_t PListDictionaryRemoveValueAtPath(plist::Value& dictionary, const KeyPath& keys);

// The same with the path as an array of texts (-50 when an element isn't one).
std::int32_t PListDictionaryGetValueAtPathArray(const plist::Value& dictionary, const plist::Array& keys,
                                                const plist::Value*& value);
std::int32_t PListDictionarySetValueAtPathArray(plist::Value& dictionary, const plist::Array& keys,
                                                plist::Value value);
std::int32_t PListDictionaryRemoveValueAtPathArray(plist::Value& dictionary, const plist::Array& keys);

// The innermost dictionary of the path (the parent of the last key).
std::int32_t PListMutableDictionaryGetParentForPath(plist::Value& dictionary, const KeyPath& keys,
                                                    plist::Value*& parent);

// Calls `function` on the node, then on every node below it, depth first
// (dictionary values in key order, array elements in order).
void PListPropertyListDeepApplyFunction(const plist::Value& root,
                                        const std::function<void(const plist::Value&)>& function);
// For a dictionary calls `function` with each key (a text) and value; for an
// array with each index (an integer) and element; nothing for a leaf.
void PListPropertyListShallowApplyFunction(
    const plist::Value& root, const std::function<void(const plist::Value&, const plist::Value&)>& function);

// True unless the value is a dictionary or an array.
bool PListPropertyListIsLeaf(const plist::Value& value);

// The property list of an XML file; -4960 when it can't be read or parsed.
std::int32_t PListPropertyListCreateFromXMLFile(const std::string& path, plist::Value& value);

// Copies every key and value of the source into the destination, replacing
// existing values; -50 when either is not a dictionary.
std::int32_t PListDictionaryMerge(plist::Value& destination, const plist::Value& source);

}  // namespace sysconfig
