/*
 * Reads a hotspot list and prints either why it was refused, as unreadable or for the wrong
 * country, or a summary of its contents.
 */
#include "HotspotsCommand.h"

#include "PultaroApp/services/hotspots/HotspotListParser.h"

namespace servicesctl {

int runHotspotsCommand(const QStringList& arguments) {
    if (arguments.size() != 2) return kUsage;
    using Outcome = pn::hotspots::HotspotListRead::Outcome;
    const pn::hotspots::HotspotListRead read = pn::hotspots::readHotspotList(arguments[0], arguments[1]);
    if (read.outcome == Outcome::Unreadable) {
        printLine(QStringLiteral("unreadable: ") + read.problem);
        return kRefused;
    }
    if (read.outcome == Outcome::WrongCountry) {
        printLine(QStringLiteral("wrong country: ") + read.problem);
        return kRefused;
    }
    const pn::hotspots::HotspotList& list = read.list;
    int cities = 0;
    // Cities are held per state, so they are added up here: states with 2 and 3 cities give 5.
    for (const pn::hotspots::ListedState& state : list.states) cities += int(state.cities.size());
    printLine(QStringLiteral("read"));
    printLine(QStringLiteral("date: ") + list.date);
    printLine(QStringLiteral("states: %1").arg(list.states.size()));
    printLine(QStringLiteral("cities: %1").arg(cities));
    printLine(QStringLiteral("hotspots: %1").arg(list.hotspotCount()));
    // Entries left out do not make the list refused; they are counted and the texts in skipped are
    // printed beneath.
    printLine(QStringLiteral("left out: %1").arg(list.skippedCount));
    for (const QString& skipped : list.skipped) printLine(QStringLiteral("  ") + skipped);
    return kTaken;
}

}  // namespace servicesctl
