#pragma once
// When an operator sub-profile applies: to any SIM ("default"), to SIMs whose
// IMSI matches a regular expression ("match-imsi:<expression>"), to prepaid or
// to postpaid SIMs.

#include <QString>

namespace pn {
inline const QString kDefaultCriterion = QStringLiteral("default");
}  // namespace pn

inline const QString KVImsiMatchMethodKey = QStringLiteral("match-imsi:");
inline const QString KVPrePaidMethodKey = QStringLiteral("is-prepaid");
inline const QString KVPostPaidMethodKey = QStringLiteral("is-postpaid");

// What a sub-profile is chosen by: the modem's IMSI (null while unknown) and
// whether its SIM is prepaid. Without a modem both stay unset.
struct KVProfileContext {
    QString imsi;
    bool isPrepaid = false;
};

namespace pn {

// "match-imsi:" matches when the IMSI is known and the expression is found
// anywhere in it (an expression that does not compile matches nothing);
// otherwise a criterion beginning with "is-prepaid" matches a prepaid SIM and
// one beginning with "is-postpaid" any other. Nothing else matches, "default"
// included.
bool contextIsMatchedByCriteria(const KVProfileContext& context, const QString& criterion);

// Empty when the criterion can be evaluated; otherwise what is wrong with it
// (an IMSI expression that does not compile). Used to refuse profiles read
// from files that come from outside.
QString criterionProblem(const QString& criterion);

}  // namespace pn
