/*
 * Resolves a profile name to one of the built-in modem families and lists the known names, both
 * from a single fixed table.
 */
#include "tools/modemsim/Family.h"
#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

const std::vector<const Family*>& allFamilies() {
    // Built on the first call; a family missing here can be neither found nor listed.
    static const std::vector<const Family*> families = {
        &genericFamily(), &atiFamily(),     &mistralFamily(), &vexoFamily(),
        &haldenFamily(),  &corventFamily(), &averonFamily(), &vexoNdisFamily(),
    };
    return families;
}

}  // namespace

const Family* findFamily(std::string_view name) {
    std::string upper = toUpper(name);
    for (const Family* family : allFamilies())
        if (toUpper(family->name) == upper) return family;
    return nullptr;
}

std::vector<std::string_view> familyNames() {
    std::vector<std::string_view> names;
    for (const Family* family : allFamilies()) names.push_back(family->name);
    return names;
}

}  // namespace modemsim
