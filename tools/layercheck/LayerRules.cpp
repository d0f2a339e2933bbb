#include "tools/layercheck/LayerRules.h"

#include <array>
#include <utility>

namespace layercheck {

namespace {

// Top-level directories whose includes are checked against the arrows, with
// what each may include of ours besides itself.
struct Arrow {
    std::string_view from;
    std::array<std::string_view, 3> to;
};
constexpr Arrow kArrows[] = {
    {"logcore", {}},
    {"platform", {}},
    {"sysconfig", {"platform"}},
    {"vantrel", {"sysconfig", "platform"}},
    {"PultaroApp", {"platform", "sysconfig", "logcore"}},
    {"Sorvik", {"sysconfig", "platform"}},
    {"tessup", {"logcore"}},
};

// Our top-level directories, as the first component of an include.
constexpr std::string_view kOurs[] = {"logcore",    "platform", "sysconfig", "vantrel",
                                      "PultaroApp", "Sorvik",   "tessup",    "tools"};

// Besides the application itself, who may include it: its tests and their
// fakes, the whole-road tests, the developer tools and the benchmarks.
constexpr std::string_view kApplicationUsers[] = {
    "PultaroApp/", "tests/PultaroApp/", "tests/fakes/", "tests/e2e/", "tools/", "tests/tools/", "bench/"};

// The shell, and the interfaces the areas below it call up through.
constexpr std::string_view kApplication = "PultaroApp/";
constexpr std::string_view kShell = "PultaroApp/shell/";
constexpr std::string_view kShellContracts = "PultaroApp/shell/contracts/";

// The floors of the application below the shell, lowest first: code includes
// of the application only its own floor, the floors under it and any area's
// contracts/ folder (the interfaces lower floors call up through). The widget
// kit stands on foundation, under every UI half that uses it; a UI half (an
// area's ui/ folder) stands on its area's floor. The connection area holds two
// floors: its devices, helper and session under the modem, the rest of it
// (the manager, the core, Wi-Fi) over it. The longest folder that holds a
// file names its floor.
struct Floor {
    std::string_view folder;
    int level;
};
constexpr Floor kFloors[] = {
    {"PultaroApp/foundation/", 0},          {"PultaroApp/widgets/", 1},
    {"PultaroApp/regional/", 2},            {"PultaroApp/connection/devices/", 3},
    {"PultaroApp/connection/helper/", 3},   {"PultaroApp/connection/session/", 3},
    {"PultaroApp/modem/", 4},               {"PultaroApp/connection/", 5},
    {"PultaroApp/expenses/", 6},            {"PultaroApp/sms/", 7},
    {"PultaroApp/services/", 8},            {"PultaroApp/preferences/", 9},
    {"PultaroApp/shell/", 10},
};

// Tools that draw the interface; every other tool runs headless.
constexpr std::string_view kUiTools[] = {"tools/uishot/"};

std::string_view firstComponent(std::string_view path) { return path.substr(0, path.find('/')); }

// Application code that may include of the shell only its contracts: every
// area but the shell itself (main.cpp, at the top, assembles the shell).
bool seesOnlyTheShellContracts(std::string_view file) {
    if (file.starts_with(kShellContracts)) return true;
    if (!file.starts_with(kApplication) || file.starts_with(kShell)) return false;
    return file.find('/', kApplication.size()) != std::string_view::npos;
}

const Floor* floorOf(std::string_view file) {
    const Floor* found = nullptr;
    for (const Floor& floor : kFloors) {
        if (file.starts_with(floor.folder) && (!found || floor.folder.size() > found->folder.size())) found = &floor;
    }
    return found;
}

bool isInContracts(std::string_view file) {
    return file.starts_with(kApplication) && file.find("/contracts/") != std::string_view::npos;
}

// Why `file` may not include `included` by their floors; nothing when it may.
std::optional<std::string> floorFault(std::string_view file, std::string_view included) {
    const Floor* from = floorOf(file);
    const Floor* to = floorOf(included);
    if (!from || !to || to->level <= from->level || isInContracts(included)) return std::nullopt;
    return std::string(from->folder) + " stands below " + std::string(to->folder) +
           ": it includes only its floor, the floors under it and contracts/ folders";
}

bool isHeadlessToolCode(std::string_view file) {
    if (!file.starts_with("tools/")) return false;
    for (std::string_view tool : kUiTools) {
        if (file.starts_with(tool)) return false;
    }
    return true;
}

bool isOurs(std::string_view area) {
    for (std::string_view ours : kOurs) {
        if (area == ours) return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> includeFault(std::string_view file, std::string_view included) {
    const std::string_view target = firstComponent(included);
    if (!isOurs(target) || included.find('/') == std::string_view::npos) return std::nullopt;

    if (target == "PultaroApp") {
        bool user = false;
        for (std::string_view prefix : kApplicationUsers) user = user || file.starts_with(prefix);
        if (!user) return "nothing outside the application and its tests includes PultaroApp/";
    }
    if (included.starts_with(kShell) && !included.starts_with(kShellContracts) &&
        seesOnlyTheShellContracts(file)) {
        return "below the shell, only shell/contracts/ of the shell may be included";
    }
    if (std::optional<std::string> fault = floorFault(file, included)) return fault;
    const std::string_view source = firstComponent(file);
    for (const Arrow& arrow : kArrows) {
        if (arrow.from != source || target == source) continue;
        for (std::string_view allowed : arrow.to) {
            if (!allowed.empty() && allowed == target) return std::nullopt;
        }
        return std::string(source) + "/ may not include " + std::string(target) + "/";
    }
    return std::nullopt;
}

bool isNonUiApplicationCode(std::string_view file) {
    for (std::string_view area : {"foundation", "regional", "modem", "connection"}) {
        if (file.starts_with("PultaroApp/" + std::string(area) + "/")) return true;
    }
    for (std::string_view area : {"expenses", "sms", "services"}) {
        const std::string prefix = "PultaroApp/" + std::string(area) + "/";
        // The UI halves: the area's ui/ folder, and a step's own (sms/mailbox/ui/).
        if (file.starts_with(prefix) && file.find("/ui/", prefix.size() - 1) == std::string_view::npos) return true;
    }
    return false;
}

bool isNonUiTarget(const std::vector<std::string>& sources) {
    for (const std::string& source : sources) {
        if (!isNonUiApplicationCode(source) && !isHeadlessToolCode(source)) return false;
    }
    return !sources.empty();
}

bool isWidgetsLibrary(std::string_view link) {
    const std::string_view file = link.substr(link.rfind('/') + 1);
    return link == "Qt6::Widgets" || link == "Qt::Widgets" || file.starts_with("libQt6Widgets.");
}

bool isWidgetsInclude(std::string_view included, const std::set<std::string, std::less<>>& widgetsHeaders) {
    return included.starts_with("QtWidgets/") || widgetsHeaders.contains(included);
}

}  // namespace layercheck
