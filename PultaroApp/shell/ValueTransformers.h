#pragma once
// Named conversions that views bind to, registered once when the
// application starts: "boolToTabIndex", "prettyKBytes", "prettyMBytes",
// "prettyMBytesRoaming" and "isSimFault". A missing value gives a missing
// result.

#include <QString>
#include <QVariant>
#include <functional>

namespace pn {

using ValueTransformer = std::function<QVariant(const QVariant&)>;

// The transformer registered under the name; an empty function when none.
ValueTransformer valueTransformerForName(const QString& name);
void setValueTransformer(const QString& name, ValueTransformer transformer);

// Registers the five above; `localize` gives the unit formats
// "formatter.prettysize.kb", ".mb" and ".gb" (each with one "%@"). The size
// texts are foundation/strings/TrafficText.h's localised ones.
void registerApplicationValueTransformers(std::function<QString(const QString&)> localize);

}  // namespace pn
