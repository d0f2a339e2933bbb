/*
 * Maps radio technologies to their names, radio families and access technology numbers. One table
 * holds these facts, and infoOf serves the lookups by Tech, so a new technology needs a row there;
 * a new Rat also needs its cases in the switches and in ratFromName.
 */
#include "tools/modemsim/Technology.h"

#include <array>

#include "tools/modemsim/Text.h"

namespace modemsim {

namespace {

struct TechInfo {
    Tech tech;
    std::string_view name;
    Rat rat;
    int detailedAct;
};

// Names are in upper case because techFromName compares them with upper-cased input. Numbers
// repeat, as with 6 for three rows, so a number leads back to a Rat but not to a Tech.
constexpr std::array<TechInfo, 10> kTechs = {{
    {Tech::Gsm, "GSM", Rat::Gsm, 0},
    {Tech::Gprs, "GPRS", Rat::Gsm, 0},
    {Tech::Edge, "EDGE", Rat::Gsm, 3},
    {Tech::Umts, "UMTS", Rat::Umts, 2},
    {Tech::Hsdpa, "HSDPA", Rat::Umts, 4},
    {Tech::Hsupa, "HSUPA", Rat::Umts, 5},
    {Tech::Hspa, "HSPA", Rat::Umts, 6},
    {Tech::HspaPlus, "HSPA+", Rat::Umts, 6},
    {Tech::DcHspaPlus, "DC-HSPA+", Rat::Umts, 6},
    {Tech::Lte, "LTE", Rat::Lte, 7},
}};

const TechInfo& infoOf(Tech tech) {
    for (const TechInfo& info : kTechs)
        if (info.tech == tech) return info;
    // A value without a row is treated as GSM, the first entry.
    return kTechs.front();
}

}  // namespace

Rat ratOf(Tech tech) { return infoOf(tech).rat; }

std::string_view techName(Tech tech) { return infoOf(tech).name; }

std::optional<Tech> techFromName(std::string_view name) {
    std::string upper = toUpper(name);
    for (const TechInfo& info : kTechs)
        if (info.name == upper) return info.tech;
    return std::nullopt;
}

std::optional<Rat> ratFromName(std::string_view name) {
    std::string upper = toUpper(name);
    if (upper == "GSM") return Rat::Gsm;
    if (upper == "UMTS") return Rat::Umts;
    if (upper == "LTE") return Rat::Lte;
    return std::nullopt;
}

int accessTechnology(Tech tech, bool detailed) {
    // HSDPA gives 4 when detailed and otherwise 2, the number for its whole family.
    if (detailed) return infoOf(tech).detailedAct;
    switch (ratOf(tech)) {
        case Rat::Gsm:
            return 0;
        case Rat::Umts:
            return 2;
        case Rat::Lte:
            return 7;
    }
    return 0;
}

// Accepts 1 as well, though accessTechnology does not return it.
std::optional<Rat> ratOfAccessTechnology(long act) {
    switch (act) {
        case 0:
        case 1:
        case 3:
            return Rat::Gsm;
        case 2:
        case 4:
        case 5:
        case 6:
            return Rat::Umts;
        case 7:
            return Rat::Lte;
        default:
            return std::nullopt;
    }
}

}  // namespace modemsim
