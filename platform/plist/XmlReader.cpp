// Reading the XML form. The document is bounded before it is parsed (its
// size, and an encoding the parser reads faithfully); pugixml then builds the
// element tree without expanding any reference (so an entity declared in a
// DOCTYPE is never resolved) and without recursion, however deep the
// nesting; the tree is converted with a depth bound, so the conversion
// recurses at most kMaxDepth levels, and every text is validated so that
// whatever is read can be written back unchanged.

#include <pugixml.hpp>

#include "platform/plist/Base64.h"
#include "platform/plist/PropertyList.h"
#include "platform/plist/QuotedName.h"
#include "platform/plist/ScalarText.h"
#include "platform/plist/XmlText.h"
#include "platform/xmldeclaration/XmlDeclaration.h"

namespace plist {

namespace {

// Parse options: CDATA sections kept, whitespace-only text kept (strings hold
// it exactly), line ends normalised as XML prescribes, text outside the root
// kept so that trailing junk is seen rather than dropped. No parse_escapes:
// references are expanded by appendUnescaped, which knows only the
// predefined entities and character references.
constexpr unsigned kParseOptions =
    pugi::parse_cdata | pugi::parse_ws_pcdata | pugi::parse_eol | pugi::parse_fragment;

struct ReadError {
    std::string message;
};

bool isBlank(std::string_view s) { return s.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string_view trimmed(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

std::string lineAndColumn(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) > text.size()) return "an unknown place";
    std::size_t line = 1, lineStart = 0;
    for (std::size_t i = 0; i < static_cast<std::size_t>(offset); ++i) {
        if (text[i] == '\n') ++line, lineStart = i + 1;
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Bytes per code unit, told from the start of the document as XML tells its
// encoding: a byte-order mark, or "<?" or "<" in UTF-16 or UTF-32; else 1.
std::size_t codeUnitBytes(std::string_view text) {
    auto startsWith = [&](std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; };
    using namespace std::string_view_literals;
    if (startsWith("\xFF\xFE\0\0"sv) || startsWith("\0\0\xFE\xFF"sv) || startsWith("<\0\0\0"sv) ||
        startsWith("\0\0\0<"sv)) {
        return 4;
    }
    if (startsWith("\xFF\xFE"sv) || startsWith("\xFE\xFF"sv) || startsWith("<\0"sv) || startsWith("\0<"sv))
        return 2;
    return 1;
}

// Where the first NUL character is, or npos. The parser takes it for the end
// of the document and ignores whatever follows.
std::size_t firstNul(std::string_view text) {
    const std::size_t width = codeUnitBytes(text);
    for (std::size_t at = 0; at + width <= text.size(); at += width) {
        if (text.substr(at, width).find_first_not_of('\0') == std::string_view::npos) return at;
    }
    return std::string_view::npos;
}

// What the parser is told the bytes are in. UTF-16 and UTF-32 it tells by
// their width itself; an 8-bit document is read as a UTF-8 byte-order mark
// or its declaration says, and an encoding the parser would misread as
// UTF-8 is refused.
std::optional<pugi::xml_encoding> parserEncoding(std::string_view text, std::string& refusal) {
    if (codeUnitBytes(text) != 1) return pugi::encoding_auto;
    if (text.starts_with("\xEF\xBB\xBF")) return pugi::encoding_utf8;
    const std::string declared = platform::declaredXmlEncoding(text);
    if (declared.empty() || declared == "utf-8" || declared == "utf8" || declared == "us-ascii" ||
        declared == "ascii") {
        return pugi::encoding_utf8;
    }
    if (declared == "iso-8859-1" || declared == "iso8859-1" || declared == "iso_8859-1" || declared == "latin1" ||
        declared == "latin-1") {
        return pugi::encoding_latin1;
    }
    refusal = "the document declares the encoding " + quotedName(declared) + ", which is not read";
    return std::nullopt;
}

class Reader {
  public:
    explicit Reader(std::string_view text) : text_(text) {}

    Value document(const pugi::xml_document& doc) {
        pugi::xml_node root;
        for (pugi::xml_node n : doc.children()) {
            if (n.type() == pugi::node_element) {
                if (root) fail(n, "more than one root element");
                root = n;
            } else if (!isIgnorable(n)) {
                fail(n, "text outside the root element");
            }
        }
        if (!root) throw ReadError{"no root element"};
        if (std::string_view(root.name()) != "plist")
            fail(root, "root element is " + name(root) + ", not <plist>");
        pugi::xml_node only;
        for (pugi::xml_node n : root.children()) {
            if (n.type() == pugi::node_element) {
                if (only) fail(n, "<plist> holds more than one value");
                only = n;
            } else if (!isIgnorable(n)) {
                fail(n, "text inside <plist>");
            }
        }
        if (!only) fail(root, "<plist> holds no value");
        return value(only, 0);
    }

  private:
    [[noreturn]] void fail(const pugi::xml_node& n, const std::string& what) const {
        throw ReadError{what + " at " + lineAndColumn(text_, n.offset_debug())};
    }

    // The name of an element not known to be one of ours, escaped and cut
    // short; keys are quoted the same way, values never.
    static std::string name(const pugi::xml_node& n) { return quotedName(n.name()); }
    // The name of an element already known to be one of ours.
    static std::string tag(const pugi::xml_node& n) { return "<" + std::string(n.name()) + ">"; }

    // Whitespace between elements; comments and processing instructions are
    // not even kept by the parse options.
    static bool isIgnorable(const pugi::xml_node& n) {
        const auto t = n.type();
        if (t == pugi::node_pcdata || t == pugi::node_cdata) return isBlank(n.value());
        return t != pugi::node_element;
    }

    // The character content of a leaf element: text and CDATA sections joined,
    // references expanded, and checked to be text XML can carry.
    std::string text(const pugi::xml_node& element) const {
        std::string out;
        for (pugi::xml_node n : element.children()) {
            std::string error;
            if (n.type() == pugi::node_pcdata) {
                if (!detail::appendUnescaped(out, n.value(), error)) fail(n, error);
            } else if (n.type() == pugi::node_cdata) {
                out += n.value();
            } else if (n.type() == pugi::node_element) {
                fail(n, "element " + name(n) + " inside " + tag(element));
            }
        }
        if (auto problem = detail::xmlTextProblem(out); !problem.empty()) fail(element, problem);
        return out;
    }

    void expectEmpty(const pugi::xml_node& element) const {
        for (pugi::xml_node n : element.children()) {
            if (!isIgnorable(n)) fail(n, "content inside " + tag(element));
        }
    }

    Value value(const pugi::xml_node& e, int depth) const {
        const std::string_view tag = e.name();
        if (tag == "dict") return dictionary(e, depth + 1);
        if (tag == "array") return array(e, depth + 1);
        if (tag == "string") return Value(text(e));
        if (tag == "integer") {
            if (auto i = detail::parseInteger(trimmed(text(e)))) return Value(*i);
            fail(e, "bad integer");
        }
        if (tag == "real") {
            if (auto r = detail::parseReal(trimmed(text(e)))) return Value(*r);
            fail(e, "bad real");
        }
        if (tag == "true" || tag == "false") {
            expectEmpty(e);
            return Value(tag == "true");
        }
        if (tag == "data") {
            if (auto d = detail::base64Decode(text(e))) return Value(std::move(*d));
            fail(e, "bad base64 in <data>");
        }
        if (tag == "date") {
            if (auto d = detail::parseDate(trimmed(text(e)))) return Value(*d);
            fail(e, "bad date");
        }
        fail(e, "unknown element " + name(e));
    }

    void checkDepth(const pugi::xml_node& e, int depth) const {
        if (depth > kMaxDepth) fail(e, "nesting deeper than " + std::to_string(kMaxDepth));
    }

    Value dictionary(const pugi::xml_node& e, int depth) const {
        checkDepth(e, depth);
        Dictionary dict;
        std::optional<std::string> key;
        pugi::xml_node keyNode;
        for (pugi::xml_node n : e.children()) {
            if (n.type() != pugi::node_element) {
                if (!isIgnorable(n)) fail(n, "text inside <dict>");
                continue;
            }
            if (!key) {
                if (std::string_view(n.name()) != "key")
                    fail(n, "element " + name(n) + " where <dict> expects <key>");
                key = text(n);
                keyNode = n;
                if (dict.contains(*key)) fail(n, "duplicate key " + quotedName(*key));
                continue;
            }
            if (std::string_view(n.name()) == "key")
                fail(keyNode, "key " + quotedName(*key) + " has no value");
            dict.emplace(std::move(*key), value(n, depth));
            key.reset();
        }
        if (key) fail(keyNode, "key " + quotedName(*key) + " has no value");
        return Value(std::move(dict));
    }

    Value array(const pugi::xml_node& e, int depth) const {
        checkDepth(e, depth);
        Array items;
        for (pugi::xml_node n : e.children()) {
            if (n.type() == pugi::node_element) {
                items.push_back(value(n, depth));
            } else if (!isIgnorable(n)) {
                fail(n, "text inside <array>");
            }
        }
        return Value(std::move(items));
    }

    std::string_view text_;
};

}  // namespace

ReadResult readXml(std::string_view text) {
    // The tree the parser builds takes many times the bytes of the document.
    if (text.size() > kMaxFileBytes) return {std::nullopt, "larger than " + std::to_string(kMaxFileBytes) + " bytes"};
    if (const std::size_t nul = firstNul(text); nul != std::string_view::npos) {
        return {std::nullopt, "a NUL character at " + lineAndColumn(text, static_cast<std::ptrdiff_t>(nul))};
    }
    std::string refusal;
    const std::optional<pugi::xml_encoding> encoding = parserEncoding(text, refusal);
    if (!encoding) return {std::nullopt, refusal};
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size(), kParseOptions, *encoding);
    if (!parsed) {
        return {std::nullopt, std::string("malformed XML: ") + parsed.description() + " at " +
                                  lineAndColumn(text, parsed.offset)};
    }
    try {
        return {Reader(text).document(doc), {}};
    } catch (const ReadError& e) {
        return {std::nullopt, e.message};
    }
}

}  // namespace plist
