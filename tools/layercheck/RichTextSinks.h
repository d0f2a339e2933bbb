#pragma once
// The rule that text reaches Qt's rich-text sinks only in its plain form. A
// QLabel, a tooltip, a message box's informative text and an item's tooltip
// read a text as rich text when it looks like HTML, and rich text loads
// <img src=...> from the local file system; so in the application's code:
//   - labels are made by pn::plainLabel(), never constructed directly; a
//     class deriving from QLabel (directly or through another such class)
//     is a label too: it may be constructed only when every constructor it
//     defines sets Qt::PlainText in its body (and it defines one);
//   - message boxes are made by pn::plainMessageBox(), never constructed
//     directly nor through QMessageBox's static functions, and their
//     informative text is never set afterwards;
//   - setToolTip(), setTabToolTip() and QToolTip::showText() take the text
//     through pn::plainHtml() (or nothing: QString(), {}); the tray tile's
//     tooltip ("tile.setToolTip", platform::AppTile) is no Qt tooltip: the
//     desktop's panel shows it, and it carries the application's own texts;
//   - Qt::ToolTipRole appears only in a statement (from the start of its line
//     to the next ";") that goes through pn::plainHtml().
// The kit's file that makes the plain forms is the one exception. Comments and
// string literals are not read. Pure functions of a file's path and text.

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace layercheck {

struct SinkFault {
    std::string file;
    int line = 0;
    std::string reason;
};

// True for the application's code, which the rule covers.
bool isCheckedForRichTextSinks(std::string_view file);

struct CheckedSource {
    std::string file;
    std::string text;
};

// The classes of `sources` that derive from QLabel and do not make themselves
// plain in every constructor they define: constructing one is constructing a
// label directly.
std::set<std::string> labelClassesNotPlain(const std::vector<CheckedSource>& sources);

// The faults of one file's text; `richLabels` are the label classes that
// may not be constructed (labelClassesNotPlain of the whole tree).
std::vector<SinkFault> richTextSinkFaults(std::string_view file, std::string_view text,
                                          const std::set<std::string>& richLabels = {});

// The faults of the tree's application code.
std::vector<SinkFault> checkRichTextSinks(const std::filesystem::path& root);

}  // namespace layercheck
