/*
 * Evaluates a sub-profile's criterion against the modem's context, and checks beforehand whether
 * an IMSI expression compiles. Both functions cut the expression out after the same prefix and
 * compile it the same way, so they have to change together.
 */
#include "PultaroApp/regional/profiles/SelectionCriteria.h"

#include "PultaroApp/regional/profiles/ProfileText.h"
#include "logcore/LCLogMacros.h"
#include "platform/pattern/PatternFunctions.h"

namespace pn {

bool contextIsMatchedByCriteria(const KVProfileContext& context, const QString& criterion) {
    if (criterion.startsWith(KVImsiMatchMethodKey)) {
        // "match-imsi:^00101" leaves "^00101" as the expression.
        const QString expression = criterion.mid(KVImsiMatchMethodKey.size());
        LC_LOG_VERBOSE("Regexp %s", qUtf8Printable(profiletext::quotedName(expression)));
        // Only a null IMSI means unknown; an empty one that is not null still goes to the pattern.
        if (context.imsi.isNull()) return false;
        const auto pattern = platform::Pattern::patternWithString(expression);
        if (!pattern.isValid()) {
            LC_LOG_WARN("IMSI criterion does not compile (%s): %s", qUtf8Printable(pattern.errorString()),
                        qUtf8Printable(profiletext::quotedName(expression)));
            return false;
        }
        return platform::matchesPattern(context.imsi, pattern);
    }
    // Only the beginning is compared, so text after the key does not change the outcome.
    if (criterion.startsWith(KVPrePaidMethodKey)) return context.isPrepaid;
    if (criterion.startsWith(KVPostPaidMethodKey)) return !context.isPrepaid;
    return false;
}

QString criterionProblem(const QString& criterion) {
    // A criterion without the IMSI prefix is reported as free of problems, even an unknown one
    // that contextIsMatchedByCriteria() never matches.
    if (!criterion.startsWith(KVImsiMatchMethodKey)) return {};
    const auto pattern = platform::Pattern::patternWithString(criterion.mid(KVImsiMatchMethodKey.size()));
    if (pattern.isValid()) return {};
    return QStringLiteral("the IMSI expression %1 does not compile: %2 at offset %3")
        .arg(profiletext::quotedName(criterion.mid(KVImsiMatchMethodKey.size())), pattern.errorString())
        .arg(pattern.errorOffset());
}

}  // namespace pn
