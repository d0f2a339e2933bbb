#pragma once
// Filling a localised format: the strings tables write their placeholders as
// "%@" (taken in order) or "%1$@", "%2$@" (by position), and "%%" for a
// percent sign.

#include <QString>
#include <QStringList>

namespace pn {

// The format with its placeholders replaced by the arguments; a placeholder
// without an argument becomes the empty string, and anything else after a
// "%" is kept as it stands. Arguments are inserted as they are, never read
// as formats themselves.
QString fillLocalizedFormat(const QString& format, const QStringList& arguments);

}  // namespace pn
