// layercheck: checks that the tree keeps its layers. Reads the #include lines
// of the sources under <source root> (the arrows between the top-level
// directories and into the shell, and no Qt Widgets in the application's
// non-UI code), their string literals (each notification name spelled once,
// NotificationNames.h), their rich-text sinks (text only in its plain form,
// RichTextSinks.h), the NEEDED entries of each program given with --no-qt
// (which must link no Qt), and the build graph given with --link-graph (no
// non-UI target reaches Qt Widgets through its links). Prints one line per
// fault; exits 0 when there is none, 1 when there are faults, 2 on a usage
// error or a file it cannot read.
//
//   layercheck --source <root> --qt-widgets-headers <QtWidgets include folder>
//              [--link-graph <file>] [--no-qt <binary>]...

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "tools/layercheck/ElfNeeded.h"
#include "tools/layercheck/IncludeScan.h"
#include "tools/layercheck/LinkGraph.h"
#include "tools/layercheck/NameScan.h"
#include "tools/layercheck/RichTextSinks.h"

namespace {

int usage() {
    std::fputs(
        "usage: layercheck --source <root> --qt-widgets-headers <folder> [--link-graph <file>] "
        "[--no-qt <binary>]...\n",
        stderr);
    return 2;
}

// The module's class headers ("QWidget", "QDialog", ...) and its module headers.
std::set<std::string, std::less<>> widgetsHeaders(const std::filesystem::path& folder) {
    std::set<std::string, std::less<>> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (!name.empty() && name.front() == 'Q') names.insert(name);
    }
    return names;
}

std::optional<layercheck::LinkGraph> readLinkGraph(const std::string& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return layercheck::parseLinkGraph(text.str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string source;
    std::string widgetsFolder;
    std::string linkGraphFile;
    std::vector<std::string> noQt;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        if (option == "--source") {
            source = argv[i + 1];
        } else if (option == "--qt-widgets-headers") {
            widgetsFolder = argv[i + 1];
        } else if (option == "--link-graph") {
            linkGraphFile = argv[i + 1];
        } else if (option == "--no-qt") {
            // An empty name stands for a deliverable that is not built yet.
            if (argv[i + 1][0] != '\0') noQt.push_back(argv[i + 1]);
        } else {
            return usage();
        }
    }
    if (argc % 2 == 0 || source.empty() || widgetsFolder.empty()) return usage();
    if (!std::filesystem::is_directory(source) || !std::filesystem::is_directory(widgetsFolder)) {
        std::fprintf(stderr, "layercheck: %s or %s is not a folder\n", source.c_str(), widgetsFolder.c_str());
        return 2;
    }

    int faults = 0;
    for (const layercheck::IncludeFault& fault :
         layercheck::checkTree(source, widgetsHeaders(widgetsFolder))) {
        std::printf("%s:%d: includes %s: %s\n", fault.file.c_str(), fault.line, fault.included.c_str(),
                    fault.reason.c_str());
        ++faults;
    }
    for (const layercheck::NameFault& fault : layercheck::checkNotificationNames(source)) {
        std::printf("%s:%d: \"%s\": %s\n", fault.file.c_str(), fault.line, fault.name.c_str(),
                    fault.reason.c_str());
        ++faults;
    }
    for (const layercheck::SinkFault& fault : layercheck::checkRichTextSinks(source)) {
        std::printf("%s:%d: %s\n", fault.file.c_str(), fault.line, fault.reason.c_str());
        ++faults;
    }
    if (!linkGraphFile.empty()) {
        const std::optional<layercheck::LinkGraph> graph = readLinkGraph(linkGraphFile);
        if (!graph) {
            std::fprintf(stderr, "layercheck: %s is not a build graph it can read\n", linkGraphFile.c_str());
            return 2;
        }
        for (const layercheck::LinkFault& fault : layercheck::widgetsLinkFaults(*graph)) {
            std::printf("%s: links Qt Widgets (%s): non-UI targets must not\n", fault.target.c_str(),
                        fault.route.c_str());
            ++faults;
        }
    }
    for (const std::string& binary : noQt) {
        const auto needed = layercheck::neededLibraries(binary);
        if (!needed) {
            std::fprintf(stderr, "layercheck: cannot read the dynamic section of %s\n", binary.c_str());
            return 2;
        }
        for (const std::string& library : *needed) {
            if (library.rfind("libQt", 0) == 0) {
                std::printf("%s: links %s: it must link no Qt\n", binary.c_str(), library.c_str());
                ++faults;
            }
        }
    }
    return faults == 0 ? 0 : 1;
}
