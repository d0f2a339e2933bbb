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
// "formatter.prettysize.kb", ".mb" and ".gb" (each with one "%@").
void registerApplicationValueTransformers(std::function<QString(const QString&)> localize);

// The size texts: KB in, "kb" below 1024, "mb" below 1,048,576, else "gb";
// MB in, "mb" below 1,048,576 MB, else "gb". Numbers as "#,##0.00" in the
// user's locale.
QString prettyKilobytes(double kilobytes, const std::function<QString(const QString&)>& localize);
QString prettyMegabytes(double megabytes, const std::function<QString(const QString&)>& localize);

}  // namespace pn
