#pragma once
// Property lists: the typed tree of dictionaries, arrays and scalars that the
// preference files, the network store and the helper's requests are made of,
// with the XML property-list format as its file form.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plist {

class Value;

using Dictionary = std::map<std::string, Value, std::less<>>;  // keys sorted
using Array = std::vector<Value>;
using Data = std::vector<std::uint8_t>;
using Date = std::chrono::sys_seconds;  // the XML form keeps whole seconds, UTC

class Value {
  public:
    // Scoped enumerators shadow nothing, but GCC's -Wshadow says they do.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wshadow"
    enum class Type { Dictionary, Array, String, Integer, Real, Boolean, Data, Date };
#pragma GCC diagnostic pop

    Value();  // an empty dictionary
    Value(Dictionary d);
    Value(Array a);
    Value(std::string s);
    Value(std::string_view s);
    Value(const char* s);
    Value(std::int64_t i);
    Value(int i);
    Value(double r);
    Value(bool b);
    Value(Data d);
    Value(Date d);

    Type type() const;
    bool isDictionary() const { return type() == Type::Dictionary; }
    bool isArray() const { return type() == Type::Array; }
    bool isString() const { return type() == Type::String; }

    // Typed reads: nullptr or nullopt when the value has another type.
    const Dictionary* asDictionary() const;
    Dictionary* asDictionary();
    const Array* asArray() const;
    Array* asArray();
    const std::string* asString() const;
    std::optional<std::int64_t> asInteger() const;
    std::optional<double> asReal() const;  // also answers integers
    std::optional<bool> asBoolean() const;
    const Data* asData() const;
    std::optional<Date> asDate() const;

    // Dictionary access; on a value that is not a dictionary `find` answers
    // nullptr, `set` and `remove` do nothing and answer false.
    const Value* find(std::string_view key) const;
    Value* find(std::string_view key);
    bool set(std::string_view key, Value v);
    bool remove(std::string_view key);

    // Deep equality; a real NaN equals a real NaN, so that every value read
    // from a document equals itself.
    friend bool operator==(const Value& a, const Value& b);

  private:
    std::variant<Dictionary, Array, std::string, std::int64_t, double, bool, Data, Date> v_;
};

// Result of reading a document: a value, or a message that says what is wrong
// and where.
struct ReadResult {
    std::optional<Value> value;
    std::string error;
    explicit operator bool() const { return value.has_value(); }
};

// Dictionaries and arrays nest at most this deep in a document.
inline constexpr int kMaxDepth = 256;

// A property-list document larger than this is none we wrote (settings
// files, history included, take kilobytes); it is refused rather than parsed,
// and never written.
inline constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

// Reads an XML property list in UTF-8 (the declared encoding may also be
// US-ASCII or ISO-8859-1), UTF-16 or UTF-32; a document that declares any
// other encoding is refused rather than misread. A DOCTYPE is accepted and
// never resolved; anything malformed (bad XML, a truncated document, unknown
// elements, bad numbers, keys without values, nesting deeper than the limit,
// a document larger than kMaxFileBytes, a NUL character, which XML cannot
// hold and behind which the parser would see nothing) gives an error, never a
// crash. Errors never quote a value's text: a damaged file may hold a password.
ReadResult readXml(std::string_view text);

// Answers an empty string when `writeXml` renders the value faithfully, or
// what stands in the way and where: a string or key that is not UTF-8 or holds
// a character XML cannot carry (control characters other than tab, line feed
// and carriage return, U+FFFE, U+FFFF), a date outside the years 0000-9999,
// or nesting deeper than kMaxDepth.
std::string checkWritable(const Value& value);

// Writes the XML property-list form: declaration, a DOCTYPE that names no
// external document, and the root "plist" element with version "1.0".
// The output is always well-formed: characters XML cannot carry become U+FFFD
// and dates are clamped to the years 0000-9999. Callers that must not lose
// anything ask `checkWritable` first; `writeXmlFile` does.
std::string writeXml(const Value& value);

// File helpers. `readXmlFile` reads only a regular file of at most
// kMaxFileBytes (see atomicfile::readRegularFile). `writeXmlFile` refuses values that `checkWritable`
// rejects or whose document would be larger than kMaxFileBytes (so it never writes what could not be read
// back), replaces the file atomically (atomicfile::replaceFile: temporary file in the same folder, fsync,
// rename, fsync of the folder), gives it exactly `mode`, and answers an empty string or the error; on failure
// the former file is untouched.
ReadResult readXmlFile(const std::string& path);
std::string writeXmlFile(const std::string& path, const Value& value, unsigned mode = 0644);

}  // namespace plist
