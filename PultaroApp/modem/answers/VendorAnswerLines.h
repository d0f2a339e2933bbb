#pragma once
// What the families' own answers have in common: one information line named
// after the command ("$URRAT: 4", "^SYSCFG:2,1,...") whose value is read.

#include <QString>
#include <QStringView>
#include <optional>

namespace pn::answers {

// The value after "<name>:" on the first line of the answer that carries it
// (case ignored, blanks trimmed); none when no line does.
std::optional<QStringView> firstValueAfterPrefix(QStringView response, QStringView name);

// The value's one leading digit, as the makers' one-digit codes are read
// ("4" of "4" or of "4,0"); none when it does not begin with a digit.
std::optional<int> leadingDigit(QStringView value);

}  // namespace pn::answers
