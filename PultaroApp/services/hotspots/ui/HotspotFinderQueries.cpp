#include "PultaroApp/services/hotspots/ui/HotspotFinderQueries.h"

namespace pn::hotspots {

namespace {

std::optional<QString> typed(const QString& text) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    return trimmed;
}

// One line of a row: text from a list file may carry line breaks of its own.
QString oneLine(const QString& text) { return text.simplified(); }

}  // namespace

HotspotQuery searchQuery(const FinderChoice& choice, bool isUK) {
    HotspotQuery query;
    query.nameContains = typed(choice.nameText);
    query.state = choice.state;
    query.city = choice.city;
    query.type = choice.type;
    if (isUK) {
        query.zipContains = typed(choice.zipcodeText);
    } else {
        query.zipEquals = choice.zipcode;
    }
    query.sortByCity = !choice.city.has_value();
    return query;
}

HotspotQuery quickFindQuery(const QString& nameText) {
    HotspotQuery query;
    query.nameLike = typed(nameText);
    return query;
}

HotspotNarrowing stateNarrowing(const FinderChoice& choice) {
    HotspotNarrowing narrowing;
    narrowing.state = choice.state;
    return narrowing;
}

HotspotNarrowing zipcodeNarrowing(const FinderChoice& choice) {
    return HotspotNarrowing{choice.state, choice.type, choice.city};
}

QString hotspotInfoText(const HotspotRow& row) {
    const QString street = oneLine(row.street).left(kHotspotStreetLimit);
    return QStringLiteral("%1\n  %2\n  %3\n  %4 - %5, %6")
        .arg(oneLine(row.name), oneLine(row.provider), street, oneLine(row.zipcode), oneLine(row.city).toUpper(),
             oneLine(row.state));
}

}  // namespace pn::hotspots
