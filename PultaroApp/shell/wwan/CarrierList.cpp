/*
 * Turns operator list entries into maps for display, with names cleaned of quotes and a visible
 * text that also carries the mark for a carrier that can't be chosen.
 */
#include "PultaroApp/shell/wwan/CarrierList.h"

namespace pn {

namespace {

// Trims twice, since spaces may lie outside and inside the quotes: ` " Foo " ` becomes `Foo`.
// Quotes within the name stay.
QString trimmed(QString text) {
    text = text.trimmed();
    while (text.startsWith(QLatin1Char('"'))) text.remove(0, 1);
    while (text.endsWith(QLatin1Char('"'))) text.chop(1);
    return text.trimmed();
}

bool isPermitted(int stat) { return stat == 1 || stat == 2; }

}  // namespace

QString carrierTechnologyLabel(int accessTechnology) {
    // 3GPP 27.007 AcT: 0 GSM, 1 GSM compact, 3 EGPRS; 2 UTRAN, 4 HSDPA, 5
    // HSUPA, 6 HSDPA and HSUPA; 7 E-UTRAN.
    switch (accessTechnology) {
        case 0:
        case 1:
        case 3:
            return QStringLiteral("(2G)");
        case 2:
        case 4:
        case 5:
        case 6:
            return QStringLiteral("(3G)");
        case 7:
            return QStringLiteral("(4G)");
        // An unlisted or negative value gives no label.
        default:
            return {};
    }
}

QVariantMap carrierDictForEntry(const answers::OperatorListEntry& entry) {
    QVariantMap carrier;
    carrier.insert(kCarrierPermission, entry.stat);
    const QString longName = trimmed(entry.longName);
    carrier.insert(kCarrierLongName, longName);
    carrier.insert(kCarrierShortName, trimmed(entry.shortName));
    carrier.insert(kCarrierNumericId, trimmed(entry.numeric));
    // A negative technology leaves the key out.
    if (entry.accessTechnology >= 0) carrier.insert(kCarrierTechnology, entry.accessTechnology);
    // A permitted "Foo" with technology 7 gives " Foo (4G)", with a leading space; otherwise "[X]
    // Foo (4G)".
    carrier.insert(kCarrierVisibleName,
                   QStringLiteral("%1 %2 %3")
                       .arg(isPermitted(entry.stat) ? QString() : QStringLiteral("[X]"), trimmed(entry.shownName()),
                            carrierTechnologyLabel(entry.accessTechnology)));
    return carrier;
}

QVariantList carriersFromOperators(const QList<answers::OperatorListEntry>& operators) {
    QVariantList carriers;
    for (const auto& entry : operators) carriers << carrierDictForEntry(entry);
    return carriers;
}

// Reads the mark set by carrierDictForEntry(), so changing that text changes what can be selected.
bool isSelectableCarrier(const QVariantMap& carrier) {
    return !carrier.value(kCarrierVisibleName).toString().contains(QLatin1String("[x]"), Qt::CaseInsensitive);
}

}  // namespace pn
