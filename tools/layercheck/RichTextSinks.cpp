#include "tools/layercheck/RichTextSinks.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>

#include "tools/layercheck/NotificationNames.h"

namespace layercheck {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPlainFormsFile = "PultaroApp/widgets/text/PlainText.cpp";

int lineAt(std::string_view code, std::size_t offset) {
    return 1 + int(std::count(code.begin(), code.begin() + std::ptrdiff_t(offset), '\n'));
}

// From the start of the line that holds `offset` to the end of its statement.
std::string_view statementAround(std::string_view code, std::size_t offset) {
    const std::size_t lineEnd = code.rfind('\n', offset);
    const std::size_t start = lineEnd == std::string_view::npos ? 0 : lineEnd + 1;
    const std::size_t end = std::min(code.find(';', offset), code.size());
    return code.substr(start, end - start);
}

// The code right after an opening parenthesis, white space skipped.
std::string_view argumentAfter(std::string_view code, std::size_t open) {
    std::size_t at = open + 1;
    while (at < code.size() && std::isspace(static_cast<unsigned char>(code[at]))) ++at;
    return code.substr(at);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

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
        if (at == 0 || !(std::isalnum(static_cast<unsigned char>(before[at - 1])) || before[at - 1] == '_'))
            return true;
    }
    return false;
}

struct Construction {
    std::regex pattern;
    const char* reason;
};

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

}  // namespace

bool isCheckedForRichTextSinks(std::string_view file) {
    const bool source = file.ends_with(".cpp") || file.ends_with(".h");
    return source && startsWith(file, "PultaroApp/") && file != kPlainFormsFile;
}

std::vector<SinkFault> richTextSinkFaults(std::string_view file, std::string_view text) {
    std::vector<SinkFault> faults;
    const std::string code = readSource(text).code;
    for (const Construction& construction : constructions()) {
        for (auto it = std::sregex_iterator(code.begin(), code.end(), construction.pattern);
             it != std::sregex_iterator(); ++it)
            faults.push_back(
                {std::string(file), lineAt(code, std::size_t(it->position())), construction.reason});
    }
    static const std::regex toolTipSetter(R"(\b(setToolTip|setTabToolTip|QToolTip\s*::\s*showText)\s*\()");
    for (auto it = std::sregex_iterator(code.begin(), code.end(), toolTipSetter);
         it != std::sregex_iterator(); ++it) {
        const std::size_t open = std::size_t(it->position() + it->length()) - 1;
        if (isTrayTile(std::string_view(code).substr(0, std::size_t(it->position())))) continue;
        std::string_view argument = argumentAfter(code, open);
        if (it->str(1) != "setToolTip") {  // the text is the second argument
            const std::size_t comma = argument.find(',');
            argument = comma == std::string_view::npos ? std::string_view() : argumentAfter(argument, comma);
        }
        if (!isPlainArgument(argument))
            faults.push_back({std::string(file), lineAt(code, open),
                              "a tooltip reads a text that looks like HTML as rich text: pass it through "
                              "pn::plainHtml()"});
    }
    for (std::size_t at = code.find("ToolTipRole"); at != std::string::npos;
         at = code.find("ToolTipRole", at + 1)) {
        if (statementAround(code, at).find("plainHtml(") == std::string_view::npos)
            faults.push_back(
                {std::string(file), lineAt(code, at),
                 "an item's tooltip reads a text that looks like HTML as rich text: give it in this "
                 "statement through pn::plainHtml()"});
    }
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
    std::sort(files.begin(), files.end());
    for (const std::string& file : files) {
        if (!isCheckedForRichTextSinks(file)) continue;
        std::ifstream in(root / file);
        std::ostringstream text;
        text << in.rdbuf();
        for (SinkFault& fault : richTextSinkFaults(file, text.str())) faults.push_back(std::move(fault));
    }
    return faults;
}

}  // namespace layercheck
