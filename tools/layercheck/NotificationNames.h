#pragma once
// The rule that each notification name is spelled once: as a constant in a
// header of the area that posts it, a file named "...Notifications.h" under
// PultaroApp/. Everywhere else in the code that can include those headers (the
// application, its tests and fakes, the tools and the benchmarks), a string
// literal is refused as a notification name when
//   - its text is a name one of those headers defines (wherever it stands: a
//     subscriber's list, a helper's argument, a test's post), or
//   - it is handed straight to the centre as the name: the first argument of
//     post() or postSoon(), or the second of addObserver(), called on an object
//     named "center" or "notifications" (the tree's names for the centre, with
//     or without a trailing "_" or "()").
// Comments are not read, and a literal is one whole string, so a name quoted in
// a comment or contained in a longer text is no fault. A name defined in two of
// the headers is a fault as well. Pure functions of a file's path and text.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct StringLiteral {
    int line = 0;
    std::size_t offset = 0;  // of the opening quote
    std::string text;        // between the quotes, escapes as written
};

// A C++ source with its comments blanked and the contents of its string and
// character literals blanked (line breaks kept), and its string literals.
struct SourceText {
    std::string code;
    std::vector<StringLiteral> literals;
};
SourceText readSource(std::string_view text);

// True for a header that owns notification names.
bool isNotificationHeader(std::string_view file);

// True for code whose name literals are checked: the code that may include
// the application's headers.
bool isCheckedForNameLiterals(std::string_view file);

// True when the code just before a literal hands it to the centre as the name.
bool isPassedAsName(std::string_view codeBefore);

struct NameFault {
    std::string file;
    int line = 0;
    std::string name;
    std::string reason;
};

// The names a notification header defines, with the line of each.
std::vector<StringLiteral> definedNames(std::string_view headerText);

// The name literals of one checked file (not a notification header); `known`
// maps each defined name to its header.
std::vector<NameFault> nameLiteralFaults(std::string_view file, std::string_view text,
                                         const std::map<std::string, std::string, std::less<>>& known);

}  // namespace layercheck
