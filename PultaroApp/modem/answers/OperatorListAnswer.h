#pragma once
// The operators of a network search ("AT+COPS=?"):
// "+COPS: (<stat>,"<long>","<short>","<numeric>"[,<AcT>]),...,,(<modes>),(<formats>)".

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "PultaroApp/modem/answers/CharacterSet.h"

namespace pn::answers {

struct OperatorListEntry {
    int stat = 0;            // 0 unknown, 1 available, 2 current, 3 forbidden
    QString longName;        // as the network names it, decoded; may be empty
    QString shortName;
    QString numeric;         // see isNumericOperatorCode
    int accessTechnology = -1;  // the AcT field; -1 when the modem gives none

    // The name to show: the long name, else the short one, else the numeric code.
    QString shownName() const;
};

// The operators of the list, in the modem's order, each numeric code and
// technology once (the first listing kept). The list is the first "+COPS:"
// line that begins with a group or a comma and the lines after it, up to the
// final result, that go on with "+COPS:", a group or a comma. An empty field
// is an empty name; names are read in the modem's character set (UCS2 also
// when the numeric code is UCS2 hexadecimal, whatever the set given), and a
// name that is not valid in it is kept as the bytes read. An access
// technology after a group that closed too early ("99901"),7)") is that
// operator's. Groups that are not operators (the supported modes and formats)
// or whose status, numeric code or quoting can't be read are left out, and so
// is a group cut short. An empty list gives an empty list; none when there is
// no list line at all. At most kMaxOperators entries are kept.
std::optional<QList<OperatorListEntry>> parseOperatorList(const QString& response,
                                                          CharacterSet charset = CharacterSet::Text);

inline constexpr qsizetype kMaxOperators = 64;

// A numeric operator code as modems list it and take it back in a selection:
// the MCC and MNC, 5 or 6 digits, and 7 on some modems.
bool isNumericOperatorCode(QStringView text);

}  // namespace pn::answers
