/*
 * Walks the source files below a root, reads the include lines of each and reports those that
 * break a layer rule or bring Qt Widgets into non-UI code. checkTree normalizes the root and hands
 * it to a Scanner, whose run passes each source file to check. A file's parsed includes and its
 * route to Qt Widgets are cached under its root-relative path, so a header included from many
 * places is read once per run.
 */
#include "tools/layercheck/IncludeScan.h"

#include <fstream>
#include <map>
#include <optional>
#include <regex>

#include "tools/layercheck/LayerRules.h"

namespace layercheck {

namespace fs = std::filesystem;

namespace {

// Only these folders are walked; one that is missing is skipped, and files directly in the root
// are not checked.
constexpr const char* kTopLevel[] = {"logcore", "platform", "sysconfig", "vantrel", "PultaroApp",
                                     "Sorvik",  "tessup",   "tools",     "tests",   "bench"};

struct Include {
    int line = 0;
    std::string written;
    std::string resolved;  // relative to the root; empty when it names no file of the tree
};

bool isSource(const fs::path& path) {
    const std::string name = path.filename().string();
    for (const char* suffix : {".h", ".hpp", ".cpp", ".cc", ".c", ".h.in"}) {
        const std::string s = suffix;
        // The strict comparison leaves out a file whose whole name is a suffix, such as ".h".
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0) return true;
    }
    return false;
}

class Scanner {
  public:
    Scanner(fs::path root, const std::set<std::string, std::less<>>& widgetsHeaders)
        : root_(std::move(root)), widgetsHeaders_(widgetsHeaders) {}

    std::vector<IncludeFault> run() {
        std::vector<IncludeFault> faults;
        for (const char* top : kTopLevel) {
            const fs::path folder = root_ / top;
            if (!fs::is_directory(folder)) continue;
            for (const auto& entry : fs::recursive_directory_iterator(folder)) {
                if (entry.is_regular_file() && isSource(entry.path())) check(relative(entry.path()), faults);
            }
        }
        return faults;
    }

  private:
    std::string relative(const fs::path& path) const {
        return path.lexically_normal().lexically_relative(root_).generic_string();
    }

    // Where an include of `file` leads in the tree: from the root (our include
    // form), beside the file, or from tests/ (the tests' own include folder).
    std::string resolve(const std::string& file, const std::string& written) const {
        // The first base that holds the file wins, so a path that exists from the root hides one
        // of the same spelling beside the including file.
        const fs::path beside = (root_ / file).parent_path();
        for (const fs::path& base : {root_, beside, root_ / "tests"}) {
            const fs::path candidate = (base / written).lexically_normal();
            if (fs::is_regular_file(candidate)) return relative(candidate);
        }
        return {};
    }

    // The returned reference must survive later insertions, since widgetsRoute recurses while
    // looping over it; std::map keeps its elements in place.
    const std::vector<Include>& includesOf(const std::string& file) {
        if (auto found = includes_.find(file); found != includes_.end()) return found->second;
        static const std::regex kInclude(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
        std::vector<Include> list;
        std::ifstream in(root_ / file);
        std::string text;
        for (int line = 1; std::getline(in, text); ++line) {
            std::smatch match;
            // The plain search spares most lines the slower regular expression. Conditional
            // compilation is not evaluated, so an include in a disabled #if branch counts too.
            if (text.find("include") == std::string::npos || !std::regex_search(text, match, kInclude))
                continue;
            list.push_back({line, match[1], resolve(file, match[1])});
        }
        return includes_.emplace(file, std::move(list)).first->second;
    }

    // The first of our headers through which `file` reaches Qt Widgets, or the
    // Qt Widgets header itself; nothing when it does not.
    std::optional<std::string> widgetsRoute(const std::string& file) {
        if (auto found = routes_.find(file); found != routes_.end()) return found->second;
        routes_[file] = std::nullopt;  // guards against include cycles
        std::optional<std::string> route;
        for (const Include& include : includesOf(file)) {
            if (isWidgetsInclude(include.written, widgetsHeaders_)) {
                route = include.written;
            } else if (!include.resolved.empty()) {
                // The route grows as the recursion returns: if a.h includes b.h and b.h includes a
                // Widgets header QWidget, the answer for a.h is "b.h -> QWidget".
                if (auto further = widgetsRoute(include.resolved))
                    route = include.resolved + " -> " + *further;
            }
            if (route) break;
        }
        return routes_[file] = route;
    }

    void check(const std::string& file, std::vector<IncludeFault>& faults) {
        const bool nonUi = isNonUiApplicationCode(file);
        for (const Include& include : includesOf(file)) {
            // The layer rules go by the path from the root, so a header written by its bare name
            // is judged by the folder it was found in. One not found, such as a system header, is
            // judged as written.
            const std::string& target = include.resolved.empty() ? include.written : include.resolved;
            if (std::optional<std::string> reason = includeFault(file, target)) {
                faults.push_back({file, include.line, include.written, *reason});
                // An include that breaks a layer rule is reported once, without a second fault for
                // Qt Widgets.
                continue;
            }
            if (!nonUi) continue;
            if (isWidgetsInclude(include.written, widgetsHeaders_)) {
                faults.push_back({file, include.line, include.written, "non-UI code includes Qt Widgets"});
            } else if (!include.resolved.empty()) {
                if (std::optional<std::string> route = widgetsRoute(include.resolved)) {
                    faults.push_back(
                        {file, include.line, include.written,
                         "non-UI code reaches Qt Widgets through " + include.resolved + " -> " + *route});
                }
            }
        }
    }

    fs::path root_;
    // Held by reference, so the caller's set must outlive the scanner.
    const std::set<std::string, std::less<>>& widgetsHeaders_;
    std::map<std::string, std::vector<Include>> includes_;
    std::map<std::string, std::optional<std::string>> routes_;
};

}  // namespace

std::vector<IncludeFault> checkTree(const fs::path& root,
                                    const std::set<std::string, std::less<>>& widgetsHeaders) {
    fs::path normal = fs::absolute(root).lexically_normal();
    // A root given as "/src/tree/" has an empty last component after normalizing; its parent path
    // is "/src/tree", the same folder without the trailing slash.
    if (!normal.has_filename()) normal = normal.parent_path();
    return Scanner(normal, widgetsHeaders).run();
}

}  // namespace layercheck
