/*
 * Holds one property-list value in a variant and gives typed access to it. The constructor chosen
 * fixes the type; an accessor for another type answers null or nullopt instead of throwing. find,
 * set and remove go through asDictionary and fail in the same quiet way on a value that is not a
 * dictionary. The pointers handed out lead into the value itself and must not outlive what it
 * holds.
 */
#include <cmath>

#include "platform/plist/PropertyList.h"

namespace plist {

Value::Value() : v_(Dictionary{}) {}
Value::Value(Dictionary d) : v_(std::move(d)) {}
Value::Value(Array a) : v_(std::move(a)) {}
Value::Value(std::string s) : v_(std::move(s)) {}
Value::Value(std::string_view s) : v_(std::string(s)) {}
// Without this overload a string literal would convert to bool, which C++ prefers to building a
// string_view. The pointer must not be null.
Value::Value(const char* s) : v_(std::string(s)) {}
Value::Value(std::int64_t i) : v_(i) {}
// Without this overload a plain int would be ambiguous between the 64-bit integer, double and
// bool.
Value::Value(int i) : v_(std::int64_t{i}) {}
Value::Value(double r) : v_(r) {}
Value::Value(bool b) : v_(b) {}
Value::Value(Data d) : v_(std::move(d)) {}
Value::Value(Date d) : v_(d) {}

// The enumeration follows the order of the variant's alternatives.
Value::Type Value::type() const { return static_cast<Type>(v_.index()); }

const Dictionary* Value::asDictionary() const { return std::get_if<Dictionary>(&v_); }
Dictionary* Value::asDictionary() { return std::get_if<Dictionary>(&v_); }
const Array* Value::asArray() const { return std::get_if<Array>(&v_); }
Array* Value::asArray() { return std::get_if<Array>(&v_); }
const std::string* Value::asString() const { return std::get_if<std::string>(&v_); }
const Data* Value::asData() const { return std::get_if<Data>(&v_); }

std::optional<std::int64_t> Value::asInteger() const {
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return *i;
    return std::nullopt;
}

std::optional<double> Value::asReal() const {
    if (const auto* r = std::get_if<double>(&v_)) return *r;
    // An integer also answers as a real, but not the other way round. Beyond 2^53 it may be
    // rounded: 9007199254740993 gives 9007199254740992.
    if (const auto* i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    return std::nullopt;
}

std::optional<bool> Value::asBoolean() const {
    if (const auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<Date> Value::asDate() const {
    if (const auto* d = std::get_if<Date>(&v_)) return *d;
    return std::nullopt;
}

const Value* Value::find(std::string_view key) const {
    const Dictionary* d = asDictionary();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

Value* Value::find(std::string_view key) {
    Dictionary* d = asDictionary();
    if (!d) return nullptr;
    auto it = d->find(key);
    return it == d->end() ? nullptr : &it->second;
}

bool Value::set(std::string_view key, Value v) {
    Dictionary* d = asDictionary();
    if (!d) return false;
    auto it = d->find(key);
    if (it == d->end()) {
        d->emplace(std::string(key), std::move(v));
    } else {
        it->second = std::move(v);
    }
    return true;
}

// False means either that this is not a dictionary or that the key is absent.
bool Value::remove(std::string_view key) {
    Dictionary* d = asDictionary();
    if (!d) return false;
    auto it = d->find(key);
    if (it == d->end()) return false;
    d->erase(it);
    return true;
}

bool operator==(const Value& a, const Value& b) {
    // The type counts: integer 1 and real 1.0 are unequal, although asReal gives the same number
    // for both.
    if (a.v_.index() != b.v_.index()) return false;
    if (const auto* x = std::get_if<double>(&a.v_)) {
        const double y = std::get<double>(b.v_);
        // NaN equals NaN here; with plain == a value holding one would differ from its own copy.
        return *x == y || (std::isnan(*x) && std::isnan(y));
    }
    // Containers compare their elements with this same operator.
    return a.v_ == b.v_;
}

}  // namespace plist
