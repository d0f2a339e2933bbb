/*
 * Keeps one process-wide table from names to conversion functions, which
 * registerApplicationValueTransformers() fills and views query by name. Lookups return a copy, so
 * replacing an entry later does not change a function already fetched.
 */
#include "PultaroApp/shell/ValueTransformers.h"

#include <QHash>

#include "PultaroApp/foundation/strings/TrafficText.h"

namespace pn {

namespace {

QHash<QString, ValueTransformer>& registry() {
    // Built on first use, so it does not depend on the initialisation order of other statics.
    static QHash<QString, ValueTransformer> transformers;
    return transformers;
}

}  // namespace

ValueTransformer valueTransformerForName(const QString& name) { return registry().value(name); }

// A name already present gets the new function in place of the old.
void setValueTransformer(const QString& name, ValueTransformer transformer) {
    registry().insert(name, std::move(transformer));
}

void registerApplicationValueTransformers(std::function<QString(const QString&)> localize) {
    setValueTransformer(QStringLiteral("boolToTabIndex"),
                        [](const QVariant& value) { return value.isValid() ? QVariant(value.toBool() ? 1 : 0) : QVariant(); });
    // The lambda holds its own copy of localize, as it outlives this call.
    setValueTransformer(QStringLiteral("prettyKBytes"), [localize](const QVariant& value) {
        return value.isValid() ? QVariant(localizedKilobytesText(value.toDouble(), localize)) : QVariant();
    });
    const ValueTransformer megabytes = [localize](const QVariant& value) {
        return value.isValid() ? QVariant(localizedMegabytesText(value.toDouble(), localize)) : QVariant();
    };
    setValueTransformer(QStringLiteral("prettyMBytes"), megabytes);
    setValueTransformer(QStringLiteral("prettyMBytesRoaming"), megabytes);
    // Only -1 gives true: 0 or text that is no number (toInt() yields 0) gives false.
    setValueTransformer(QStringLiteral("isSimFault"),
                        [](const QVariant& value) { return value.isValid() ? QVariant(value.toInt() == -1) : QVariant(); });
}

}  // namespace pn
