/*
 * Finds the places in the application's sources where Qt may read a text as rich text: labels and
 * message boxes made directly, classes derived from QLabel, and tooltips. checkRichTextSinks loads
 * the checked files before judging one of them, because a class, its constructors and its uses can
 * lie in different files. labelClassesNotPlain then works out which derived labels are not plain,
 * and richTextSinkFaults scans each file with that set. The matching runs on the code from
 * readSource, where comments and literal contents are blanked but offsets and line breaks are
 * kept.
 */
#include "tools/layercheck/RichTextSinks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "tools/layercheck/NotificationNames.h"

namespace layercheck {

namespace fs = std::filesystem;

namespace {

// The one source file under PultaroApp/ that isCheckedForRichTextSinks leaves out.
constexpr std::string_view kPlainFormsFile = "PultaroApp/widgets/text/PlainText.cpp";

int lineAt(std::string_view code, std::size_t offset) {
    return 1 + int(std::count(code.begin(), code.begin() + std::ptrdiff_t(offset), '\n'));
}

// From the start of the line that holds `offset` to the end of its statement.
std::string_view statementAround(std::string_view code, std::size_t offset) {
    // The start is that of the line, not of the statement: a call to plainHtml() on an earlier
    // line of the same statement is not part of the result.
    const std::size_t lineEnd = code.rfind('\n', offset);
    const std::size_t start = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    // Without a semicolon find gives npos, the largest value, so the minimum becomes the end of
    // the code.
    const std::size_t end = std::min(code.find(';', offset), code.size());
    return code.substr(start, end - start);
}

// The code right after an opening parenthesis, white space skipped.
std::string_view argumentAfter(std::string_view code, std::size_t open) {
    // `open` may be the place of any single character to step over; richTextSinkFaults also passes
    // that of a comma.
    std::size_t at = open + 1;
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return code.substr(at);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The empty forms include the parenthesis that closes the call, so they match only as the whole
// argument: setToolTip(QString()) passes, while setToolTip(QString() + name) does not.
bool isPlainArgument(std::string_view argument) {
    for (std::string_view plain : {"plainHtml(", "pn::plainHtml(", "QString())", "QString{})", "{})"})
        if (startsWith(argument, plain)) return true;
    return false;
}

// The code before a call names the tray tile as its receiver.
bool isTrayTile(std::string_view before) {
    for (std::string_view receiver : {"tile.", "tile->"}) {
        if (before.size() < receiver.size() || before.substr(before.size() - receiver.size()) != receiver) continue;
        const std::size_t at = before.size() - receiver.size();
        // The receiver must be a whole identifier: "subtile." is refused, while "this->tile." is
        // accepted because '>' cannot belong to a name.
        if (at == 0 || !(std::isalnum(static_cast<unsigned char>(before[at - 1])) || before[at - 1] == '_'))
            return true;
    }
    return false;
}

struct Construction {
    std::regex pattern;
    const char* reason;
};

// The patterns are compiled once, on the first call, and shared by the scans of all files. They
// look for a type followed by a name and one of "({;", so "QLabel title(this);" is found and the
// pointer "QLabel* title;" is not.
const std::vector<Construction>& constructions() {
    static const std::vector<Construction> all = {
        {std::regex(R"(\bnew\s+QLabel\b|\bQLabel\s+[A-Za-z_]\w*\s*[({;]|make_unique\s*<\s*QLabel\s*>)"),
         "a label made directly reads a text that looks like HTML as rich text: make it with "
         "pn::plainLabel()"},
        {std::regex(
             R"(\bnew\s+QMessageBox\b|\bQMessageBox\s+[A-Za-z_]\w*\s*[({;]|make_unique\s*<\s*QMessageBox\s*>)"),
         "a message box made directly reads its texts as rich text: make it with pn::plainMessageBox()"},
        {std::regex(R"(\bQMessageBox\s*::\s*(warning|information|critical|question|about)\s*\()"),
         "QMessageBox's static boxes read their texts as rich text: make the box with pn::plainMessageBox()"},
        {std::regex(R"(\bsetInformativeText\s*\()"),
         "an informative text reads as rich text: give it to pn::plainMessageBox()"},
    };
    return all;
}

// Where a construction of `name` is: new, a variable, make_unique.
std::regex constructionOf(const std::string& name) {
    // `name` goes into the pattern unescaped. This holds because class names come from
    // collectBases, whose pattern admits only letters, digits and underscores.
    return std::regex(R"(\bnew\s+)" + name + R"(\b|\b)" + name + R"(\s+[A-Za-z_]\w*\s*[({;]|make_unique\s*<\s*)" +
                      name + R"(\s*>)");
}

// The position just past the bracket that closes the one at `open`, or npos.
std::size_t pastClosing(std::string_view code, std::size_t open, char opening, char closing) {
    // Only the given pair of brackets is counted, and `open` must be at an opening one. In
    // "(a(b))" from 0 the depth goes 1, 2, 1, 0 and the result is 6. Brackets inside strings do
    // not disturb the count, since readSource has blanked them.
    int depth = 0;
    for (std::size_t at = open; at < code.size(); ++at) {
        if (code[at] == opening) ++depth;
        if (code[at] == closing && --depth == 0) return at + 1;
    }
    return std::string_view::npos;
}

// The last name of a base written "public ns::Base<...>".
std::string baseName(std::string base) {
    // Cutting at the angle bracket leaves "public ns::Base", whose last word is "Base". Namespaces
    // are dropped, so classes of the same name in different namespaces are treated as one.
    if (const std::size_t angle = base.find('<'); angle != std::string::npos) base.erase(angle);
    static const std::regex name(R"(([A-Za-z_]\w*)\s*$)");
    std::smatch found;
    return std::regex_search(base, found, name) ? found.str(1) : std::string();
}

// The bases of each class defined in `code` ("class X : public A, B {").
void collectBases(const std::string& code, std::map<std::string, std::vector<std::string>>& bases) {
    // The pattern needs a colon and then a brace with no semicolon between them, so forward
    // declarations and classes without bases are passed over.
    static const std::regex definition(
        R"(\b(?:class|struct)\s+(?:[A-Z_]+_EXPORT\s+)?([A-Za-z_]\w*)\s*(?:final\s*)?:([^;{]*)\{)");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), definition); it != std::sregex_iterator();
         ++it) {
        // Bases are added to those already held under the name, so a later definition in another
        // file extends the entry and does not replace it.
        std::vector<std::string>& named = bases[it->str(1)];
        std::string list = it->str(2);
        // The limit is inclusive so that the last piece is handled too: with no comma left,
        // `comma` is the size of the list and the next start lies one past it, which ends the
        // loop. For "public A, B" the pieces give "A" and "B".
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            if (std::string base = baseName(list.substr(start, comma - start)); !base.empty())
                named.push_back(base);
            start = comma + 1;
        }
    }
}

std::size_t skipSpace(std::string_view code, std::size_t at) {
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return at;
}

// The opening brace of the body of a constructor whose parameters end just
// before `at`: past "noexcept" and an initialiser list ("a(x), b{y}"); npos
// for a declaration, "= default" and anything not read as a definition.
std::size_t constructorBody(std::string_view code, std::size_t at) {
    // Telling the body from a braced initialiser is the difficulty: "b{y}" has a brace as well.
    // Each turn of the loop therefore reads a name and its bracketed value together and goes on
    // only at a comma. For ": QLabel(parent), count_{0} {" the first turn takes QLabel(parent),
    // the second count_{0}, and the brace that follows is the body.
    at = skipSpace(code, at);
    if (code.substr(at, 8) == "noexcept") at = skipSpace(code, at + 8);
    if (at < code.size() && code[at] == ':') {
        for (++at;;) {
            at = skipSpace(code, at);
            while (at < code.size() && (std::isalnum(static_cast<unsigned char>(code[at])) || code[at] == '_' ||
                                        code[at] == ':' || code[at] == '<' || code[at] == '>'))
                ++at;
            at = skipSpace(code, at);
            // A name without a bracketed value after it is not an initialiser this reader knows,
            // so the constructor is given up.
            if (at >= code.size() || (code[at] != '(' && code[at] != '{')) return std::string_view::npos;
            at = pastClosing(code, at, code[at], code[at] == '(' ? ')' : '}');
            if (at == std::string_view::npos) return at;
            at = skipSpace(code, at);
            if (at >= code.size() || code[at] != ',') break;
            ++at;
        }
    }
    return at < code.size() && code[at] == '{' ? at : std::string_view::npos;
}

// Counts the constructors of `name` defined in `code`, in its class or out
// of it, and clears `allPlain` for one whose body does not set
// Qt::PlainText.
void collectConstructors(const std::string& code, const std::string& name, int& defined, bool& allPlain) {
    // Accepts "Tag::Tag(" outside the class, and inside it "Tag(" after a brace, a semicolon or an
    // access label, with "explicit" or "inline" between. A destructor does not match, because
    // nothing in the pattern allows the '~'. Mere calls that match are dropped later, when no body
    // follows them.
    const std::regex head(R"((?:\b)" + name + R"(\s*::\s*|(?:[{};]|\b(?:public|protected|private)\s*:)\s*)" +
                          R"((?:explicit\s+)?(?:inline\s+)?))" + name + R"(\s*\()");
    static const std::regex plain(R"(\bsetTextFormat\s*\(\s*Qt\s*::\s*PlainText\s*\))");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), head); it != std::sregex_iterator(); ++it) {
        // The match ends with the opening parenthesis, so its last character is where the count of
        // brackets starts.
        const std::size_t closed = pastClosing(code, std::size_t(it->position() + it->length()) - 1, '(', ')');
        if (closed == std::string_view::npos) continue;
        const std::size_t open = constructorBody(code, closed);
        if (open == std::string_view::npos) continue;
        const std::size_t end = pastClosing(code, open, '{', '}');
        // Counted only once a body is found. A declaration in a header adds nothing, and its
        // definition is counted in the file that holds it.
        ++defined;
        // Only the body is searched, so a constructor that delegates to another must still set the
        // format itself. A body that never closes is searched to the end of the code.
        if (!std::regex_search(code.substr(open, end == std::string_view::npos ? std::string::npos : end - open), plain))
            allPlain = false;
    }
}

}  // namespace

// The bases of all sources are collected first, then the labels among them, then the constructors
// of each label across all files. The order matters: a class can be seen as a label only when the
// whole chain up to QLabel is known.
std::set<std::string> labelClassesNotPlain(const std::vector<CheckedSource>& sources) {
    std::vector<std::string> codes;
    std::map<std::string, std::vector<std::string>> bases;
    for (const CheckedSource& source : sources) {
        codes.push_back(readSource(source.text).code);
        collectBases(codes.back(), bases);
    }
    // Labels through any depth of derivation.
    std::set<std::string> labels;
    // Repeats until a pass adds nothing, because the map is in name order and may hold a derived
    // class before its base. With A deriving from B and B from QLabel, the first pass skips A and
    // adds B, the second adds A, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [name, named] : bases) {
            if (labels.count(name)) continue;
            for (const std::string& base : named) {
                if (base == "QLabel" || labels.count(base)) {
                    labels.insert(name);
                    grew = true;
                    break;
                }
            }
        }
    }
    std::set<std::string> notPlain;
    for (const std::string& label : labels) {
        int defined = 0;
        bool allPlain = true;
        for (const std::string& code : codes) collectConstructors(code, label, defined, allPlain);
        // No constructor found counts as not plain, even when the base class is plain: the class
        // has nothing of its own that sets the format.
        if (defined == 0 || !allPlain) notPlain.insert(label);
    }
    return notPlain;
}

bool isCheckedForRichTextSinks(std::string_view file) {
    const bool source = file.ends_with(".cpp") || file.ends_with(".h");
    return source && startsWith(file, "PultaroApp/") && file != kPlainFormsFile;
}

std::vector<SinkFault> richTextSinkFaults(std::string_view file, std::string_view text,
                                          const std::set<std::string>& richLabels) {
    std::vector<SinkFault> faults;
    // Every offset below refers to this blanked copy, so words in comments or strings raise no
    // fault.
    const std::string code = readSource(text).code;
    for (const std::string& label : richLabels) {
        const std::regex pattern = constructionOf(label);
        for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it)
            faults.push_back({std::string(file), lineAt(code, std::size_t(it->position())),
                              "a class deriving from QLabel reads a text that looks like HTML as rich text unless "
                              "each of its constructors sets Qt::PlainText: make " +
                                  label + " plain in its constructors, or use pn::plainLabel()"});
    }
    for (const Construction& construction : constructions()) {
        for (auto it = std::sregex_iterator(code.begin(), code.end(), construction.pattern);
             it != std::sregex_iterator(); ++it)
            faults.push_back(
                {std::string(file), lineAt(code, std::size_t(it->position())), construction.reason});
    }
    static const std::regex toolTipSetter(R"(\b(setToolTip|setTabToolTip|QToolTip\s*::\s*showText)\s*\()");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), toolTipSetter);
         it != std::sregex_iterator(); ++it) {
        // The match ends with the opening parenthesis; its place is where the argument is read
        // from and also the line that is reported.
        const std::size_t open = std::size_t(it->position() + it->length()) - 1;
        if (isTrayTile(std::string_view(code).substr(0, std::size_t(it->position())))) continue;
        std::string_view argument = argumentAfter(code, open);
        // For "setTabToolTip(index, plainHtml(t))" the argument starts as "index, plainHtml(t))"
        // and becomes "plainHtml(t))". Without a comma it becomes empty, which does not count as
        // plain.
        if (it->str(1) != "setToolTip") {  // the text is the second argument
            const std::size_t comma = argument.find(',');
            argument = comma == std::string_view::npos ? std::string_view() : argumentAfter(argument, comma);
        }
        if (!isPlainArgument(argument))
            faults.push_back({std::string(file), lineAt(code, open),
                              "a tooltip reads a text that looks like HTML as rich text: pass it through "
                              "pn::plainHtml()"});
    }
    // A role is only a value passed along, so there is no fixed argument to inspect. Each mention
    // of it must instead have plainHtml() between the start of its line and the next semicolon.
    for (std::size_t at = code.find("ToolTipRole"); at != std::string::npos;
         at = code.find("ToolTipRole", at + 1)) {
        if (statementAround(code, at).find("plainHtml(") == std::string_view::npos)
            faults.push_back(
                {std::string(file), lineAt(code, at),
                 "an item's tooltip reads a text that looks like HTML as rich text: give it in this "
                 "statement through pn::plainHtml()"});
    }
    // The faults were gathered kind by kind; sorting puts them in the order of the file.
    std::sort(faults.begin(), faults.end(),
              [](const SinkFault& a, const SinkFault& b) { return a.line < b.line; });
    return faults;
}

std::vector<SinkFault> checkRichTextSinks(const fs::path& root) {
    std::vector<SinkFault> faults;
    if (!fs::is_directory(root / "PultaroApp")) return faults;
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(root / "PultaroApp")) {
        if (entry.is_regular_file()) files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Gives the same order of faults on each run, whatever order the file system lists the files
    // in.
    std::sort(files.begin(), files.end());
    std::vector<CheckedSource> sources;
    for (const std::string& file : files) {
        if (!isCheckedForRichTextSinks(file)) continue;
        std::ifstream in(root / file);
        std::ostringstream text;
        text << in.rdbuf();
        sources.push_back({file, text.str()});
    }
    // Needs the complete list of sources: with only some of them, a constructor defined in a file
    // not yet read would make its label look as if it had none.
    const std::set<std::string> richLabels = labelClassesNotPlain(sources);
    for (const CheckedSource& source : sources) {
        for (SinkFault& fault : richTextSinkFaults(source.file, source.text, richLabels))
            faults.push_back(std::move(fault));
    }
    return faults;
}

}  // namespace layercheck
