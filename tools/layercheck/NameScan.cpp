/*
 * Walks the source tree twice and gathers the faults in how notification names are spelled. The
 * first pass reads the notification headers under PultaroApp into one map from each name to the
 * header that owns it; the second holds the literals of the checked files against that map. The
 * map has to be complete before the second pass starts, since a file may spell a name that a
 * header much later in path order defines.
 */
#include "tools/layercheck/NameScan.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace layercheck {

namespace fs = std::filesystem;

namespace {

bool isCppSource(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".h" || extension == ".cpp";
}

std::string contents(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The tree's C++ sources under `folder`, relative to the root, in a fixed order.
std::vector<std::string> sourcesUnder(const fs::path& root, const std::string& folder) {
    std::vector<std::string> files;
    // The directory iterator would throw on a folder that does not exist, so a tree without, say,
    // "bench" just yields no files.
    if (!fs::is_directory(root / folder)) return files;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        if (entry.is_regular_file() && isCppSource(entry.path()))
            files.push_back(entry.path().lexically_relative(root).generic_string());
    }
    // Directory iteration has no specified order; sorting also settles which header counts as the
    // owner of a name defined twice.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

std::vector<NameFault> checkNotificationNames(const fs::path& root) {
    std::vector<NameFault> faults;
    std::map<std::string, std::string, std::less<>> known;
    for (const std::string& file : sourcesUnder(root, "PultaroApp")) {
        if (!isNotificationHeader(file)) continue;
        for (const StringLiteral& name : definedNames(contents(root / file))) {
            // emplace leaves an existing entry alone, so the first header in path order stays the
            // owner and each later definition is the one reported.
            const auto [owner, added] = known.emplace(name.text, file);
            if (!added)
                faults.push_back({file, name.line, name.text, "a notification name defined again: " + owner->second});
        }
    }
    // "tests" is walked whole here; isCheckedForNameLiterals then narrows it to the subfolders
    // whose code is checked.
    for (const char* folder : {"PultaroApp", "tests", "tools", "bench"}) {
        for (const std::string& file : sourcesUnder(root, folder)) {
            if (!isCheckedForNameLiterals(file)) continue;
            for (NameFault& fault : nameLiteralFaults(file, contents(root / file), known))
                faults.push_back(std::move(fault));
        }
    }
    return faults;
}

}  // namespace layercheck
