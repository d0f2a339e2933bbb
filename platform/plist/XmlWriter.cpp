// Writing the XML form: tab indentation, one element per line, <data> wrapped
// in lines of 76 characters.

#include <optional>

#include "platform/plist/Base64.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/QuotedName.h"
#include "platform/plist/ScalarText.h"
#include "platform/plist/XmlText.h"

namespace plist {

namespace {

// A line of 76 characters is 19 whole base64 groups of four, so a break never splits a group; a
// full line carries 57 bytes.
constexpr std::size_t kDataLineLength = 76;

// Appends elements to out by mutual recursion: value picks the element by type, and dictionary and
// array call value again for their children. Depth only sets the number of tabs here and no limit
// is enforced, so it is checkWritable that tells beforehand whether the nesting is acceptable.
// Text and dates that checkWritable would refuse are still written, but altered: replaced
// characters, clamped dates.
class Writer {
  public:
    std::string out;

    void value(const Value& v, int depth) {
        // Each case dereferences the accessor of the type just matched, so none of them can be
        // null or empty.
        switch (v.type()) {
            case Value::Type::Dictionary:
                dictionary(*v.asDictionary(), depth);
                break;
            case Value::Type::Array:
                array(*v.asArray(), depth);
                break;
            case Value::Type::String:
                textElement("string", *v.asString(), depth);
                break;
            case Value::Type::Integer:
                leaf("integer", std::to_string(*v.asInteger()), depth);
                break;
            case Value::Type::Real:
                leaf("real", detail::formatReal(*v.asReal()), depth);
                break;
            case Value::Type::Boolean:
                indent(depth);
                out += *v.asBoolean() ? "<true/>\n" : "<false/>\n";
                break;
            case Value::Type::Data:
                data(*v.asData(), depth);
                break;
            case Value::Type::Date:
                leaf("date", detail::formatDate(*v.asDate()), depth);
                break;
        }
    }

  private:
    // depth must not be negative, since the cast would turn it into a huge count; writeXml starts
    // at 0 and it only grows.
    void indent(int depth) { out.append(static_cast<std::size_t>(depth), '\t'); }

    // Text that needs no escaping (numbers, dates).
    void leaf(std::string_view tag, std::string_view text, int depth) {
        indent(depth);
        out.append("<").append(tag).append(">").append(text).append("</").append(tag).append(">\n");
    }

    // Nothing is put between the tags and the text, because blanks and line breaks there would
    // become part of the string when it is read back.
    void textElement(std::string_view tag, std::string_view text, int depth) {
        indent(depth);
        out.append("<").append(tag).append(">");
        detail::appendEscaped(out, text);
        out.append("</").append(tag).append(">\n");
    }

    void dictionary(const Dictionary& d, int depth) {
        indent(depth);
        if (d.empty()) {
            out += "<dict/>\n";
            return;
        }
        out += "<dict>\n";
        for (const auto& [key, v] : d) {
            // The key must come directly before its value: the reader pairs each <key> with the
            // element that follows it.
            textElement("key", key, depth + 1);
            value(v, depth + 1);
        }
        indent(depth);
        out += "</dict>\n";
    }

    void array(const Array& a, int depth) {
        indent(depth);
        if (a.empty()) {
            out += "<array/>\n";
            return;
        }
        out += "<array>\n";
        for (const Value& v : a) value(v, depth + 1);
        indent(depth);
        out += "</array>\n";
    }

    void data(const Data& d, int depth) {
        const std::string encoded = detail::base64Encode(d);
        indent(depth);
        out += "<data>\n";
        for (std::size_t i = 0; i < encoded.size(); i += kDataLineLength) {
            // These tabs and line breaks become part of the element's text, which the reader hands
            // untrimmed to base64Decode.
            indent(depth);
            // append stops at the end of the string, so the last line may be short: 75 bytes
            // encode to 100 characters, written as 76 and 24. Empty data gives no lines at all.
            out.append(encoded, i, kDataLineLength).append("\n");
        }
        indent(depth);
        out += "</data>\n";
    }
};

struct Problem {
    std::string path;  // "/key/3/key" from the root down
    std::string what;
};

// Walks no deeper than the limit, so that even an absurdly deep value is
// answered without exhausting the stack. The path is built only for a value
// that has a problem.
std::optional<Problem> problemIn(const Value& v, int depth) {
    switch (v.type()) {
        case Value::Type::Dictionary:
        case Value::Type::Array:
            // The outermost container counts as level 1, as it does in the reader, so both draw
            // the limit at the same place. Scalars do not count and may sit inside the deepest
            // container allowed.
            if (depth + 1 > kMaxDepth) return Problem{{}, "nesting deeper than " + std::to_string(kMaxDepth)};
            break;
        case Value::Type::String:
            if (auto p = detail::xmlTextProblem(*v.asString()); !p.empty()) return Problem{{}, p};
            return std::nullopt;
        case Value::Type::Date:
            if (!detail::dateIsWritable(*v.asDate())) return Problem{{}, "date outside the years 0000-9999"};
            return std::nullopt;
        // Integers, reals, booleans and data have a text form whatever they hold.
        default:
            return std::nullopt;
    }
    if (const Dictionary* d = v.asDictionary()) {
        for (const auto& [key, child] : *d) {
            // The path stops at the dictionary that holds the bad key; the key itself is not added
            // to it.
            if (auto p = detail::xmlTextProblem(key); !p.empty()) return Problem{{}, "a key: " + p};
            if (auto p = problemIn(child, depth + 1)) {
                // The path grows at the front as the calls return: a problem in item 3 of the
                // array under "a" is "/3" first and "/a/3" one level up.
                p->path.insert(0, "/" + key);
                return p;
            }
        }
    } else {
        // Every type but dictionary and array has returned by now, so the pointer is not null.
        const Array& a = *v.asArray();
        for (std::size_t i = 0; i < a.size(); ++i) {
            if (auto p = problemIn(a[i], depth + 1)) {
                p->path.insert(0, "/" + std::to_string(i));
                return p;
            }
        }
    }
    return std::nullopt;
}

}  // namespace

// Reports only the first problem met, or an empty string when there is none. An empty path means
// the root value itself and is shown as "/".
std::string checkWritable(const Value& value) {
    auto p = problemIn(value, 0);
    if (!p) return {};
    return quotedName(p->path.empty() ? "/" : p->path) + ": " + p->what;
}

// Does not call checkWritable; a caller that needs the text to read back as the same value has to
// do so first.
std::string writeXml(const Value& value) {
    Writer w;
    w.out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist>\n"
        "<plist version=\"1.0\">\n";
    w.value(value, 0);
    w.out += "</plist>\n";
    return w.out;
}

}  // namespace plist
