/*
 * Splits C++ text into blanked code and its string literals, and judges from both whether a
 * literal stands where a notification constant belongs. readSource does the reading; definedNames
 * takes the literals of a notification header as names, and nameLiteralFaults tests those of
 * another file against the known names first and then against the code before them. Blanking
 * overwrites characters without removing them, so an offset or a line means the same in the text
 * and in the code.
 */
#include "tools/layercheck/NotificationNames.h"

#include <cctype>
#include <regex>

namespace layercheck {

namespace {

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// The code that may include the application's headers, and so its names.
constexpr std::string_view kCheckedFolders[] = {"PultaroApp/", "tests/PultaroApp/", "tests/fakes/",
                                                "tests/e2e/",  "tools/",            "bench/"};

// Blanks text[from, to) in `code`, keeping line breaks.
void blank(std::string& code, std::size_t from, std::size_t to) {
    for (std::size_t i = from; i < to && i < code.size(); ++i) {
        if (code[i] != '\n') code[i] = ' ';
    }
}

}  // namespace

// One pass from left to right, where the first opener met decides how far to jump. That is why
// "//" inside a string starts no comment, and a quote inside a comment starts no literal.
SourceText readSource(std::string_view text) {
    SourceText source{std::string(text), {}};
    std::string& code = source.code;
    int line = 1;
    std::size_t i = 0;
    const auto countLines = [&](std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && k < text.size(); ++k) line += text[k] == '\n' ? 1 : 0;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
            std::size_t end = text.find('\n', i);
            if (end == std::string_view::npos) end = text.size();
            blank(code, i, end);
            i = end;
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            std::size_t end = text.find("*/", i + 2);
            end = end == std::string_view::npos ? text.size() : end + 2;
            blank(code, i, end);
            // The jump to the end of the comment passes over its line breaks, so they are added to
            // the count here; the raw string branch does the same.
            countLines(i, end);
            i = end;
        } else if (c == '"' && i > 0 && text[i - 1] == 'R' && (i < 2 || !isIdentifierChar(text[i - 2]) ||
                                                                text[i - 2] == '8' || text[i - 2] == 'u' ||
                                                                text[i - 2] == 'U' || text[i - 2] == 'L')) {
            // A raw string: R"delimiter( ... )delimiter"
            const std::size_t open = text.find('(', i);
            if (open == std::string_view::npos) break;
            // The delimiter is what stands between the quote and the parenthesis: for R"x(a)x" it
            // is "x", so the text ends at the first )x" and a plain )" inside does not end it.
            const std::string closing = ")" + std::string(text.substr(i + 1, open - i - 1)) + "\"";
            std::size_t end = text.find(closing, open);
            if (end == std::string_view::npos) end = text.size();
            // Recorded before countLines moves on, so a raw string over several lines carries the
            // line of its opening quote.
            source.literals.push_back({line, i, std::string(text.substr(open + 1, end - open - 1))});
            blank(code, open + 1, end);
            countLines(i, end);
            i = end + closing.size();
        } else if (c == '"' || (c == '\'' && !(i > 0 && std::isdigit(static_cast<unsigned char>(text[i - 1]))))) {
            // A string or character literal; a quote after a digit is a digit separator.
            std::size_t end = i + 1;
            while (end < text.size() && text[end] != c && text[end] != '\n') end += text[end] == '\\' ? 2 : 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // literal. That step of two can land one past the end of the text, hence the limit.
            end = std::min(end, text.size());
            if (c == '"') source.literals.push_back({line, i, std::string(text.substr(i + 1, end - i - 1))});
            // Only the contents are blanked. The quotes stay, so the code still shows that an
            // argument stands there.
            blank(code, i + 1, end);
            i = end + 1;
        } else {
            ++i;
        }
    }
    return source;
}

bool isNotificationHeader(std::string_view file) {
    return file.starts_with("PultaroApp/") && file.ends_with("Notifications.h");
}

// "tests/" as a whole is not in the list, so a file directly under it or in another of its
// subfolders is not checked. Notification headers are exempt because they are where the literals
// belong.
bool isCheckedForNameLiterals(std::string_view file) {
    for (std::string_view folder : kCheckedFolders) {
        if (file.starts_with(folder)) return !isNotificationHeader(file);
    }
    return false;
}

// The pattern is anchored at its end, so the call must run right up to the opening quote.
// "center->postSoon(QStringLiteral(" matches, and so does "center.addObserver(this, ";
// "center.post(kName, " does not, because there the literal would be a later argument. A comment
// between the parts has become spaces, which the pattern allows.
bool isPassedAsName(std::string_view codeBefore) {
    // The receiver, the call, for addObserver its first argument (which may
    // hold one call, as in "manager.get()"), and an optional string wrapper.
    static const std::regex kNameArgument(
        R"((^|[^A-Za-z0-9_])(center|notifications)_?(\(\))?\s*(\.|->)\s*)"
        R"(((post|postSoon)\s*\(|addObserver\s*\([^,;(){}]*(\([^()]*\))?[^,;(){}]*,))"
        R"(\s*((QStringLiteral|QLatin1String|QString|QStringView)\s*\(\s*)?(u8|u|U|L)?$)");
    // Limits the text searched for each literal. A call that begins further back than this is not
    // recognised.
    constexpr std::size_t kReach = 300;
    const std::string_view tail = codeBefore.substr(codeBefore.size() > kReach ? codeBefore.size() - kReach : 0);
    return std::regex_search(tail.begin(), tail.end(), kNameArgument);
}

std::vector<StringLiteral> definedNames(std::string_view headerText) {
    std::vector<StringLiteral> names;
    // An include such as "Names.h" is read as a string literal like the rest, so texts with a
    // slash or a ".h" ending are dropped.
    for (StringLiteral& literal : readSource(headerText).literals) {
        // The header's own includes are no names.
        if (literal.text.find('/') == std::string::npos && !literal.text.ends_with(".h"))
            names.push_back(std::move(literal));
    }
    return names;
}

std::vector<NameFault> nameLiteralFaults(std::string_view file, std::string_view text,
                                         const std::map<std::string, std::string, std::less<>>& known) {
    std::vector<NameFault> faults;
    const SourceText source = readSource(text);
    for (const StringLiteral& literal : source.literals) {
        // The known names come first, so a literal gets at most one fault: a known name handed to
        // post() is reported with the constant to use, not as an undefined one.
        if (auto owner = known.find(literal.text); owner != known.end()) {
            faults.push_back({std::string(file), literal.line, literal.text,
                              "spells a notification name: use the constant of " + owner->second});
        } else if (isPassedAsName(std::string_view(source.code).substr(0, literal.offset))) {
            faults.push_back({std::string(file), literal.line, literal.text,
                              "a notification name given as a literal: define it once in a "
                              "...Notifications.h of the area that posts it"});
        }
    }
    return faults;
}

}  // namespace layercheck
