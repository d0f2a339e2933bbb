#pragma once
// The operators of a network search ("AT+COPS=?"):
// "+COPS: (<stat>,"<long>","<short>","<numeric>"[,<AcT>]),...,,(<modes>),(<formats>)".

#include <QList>
#include <QString>
#include <optional>

namespace pn::answers {

struct OperatorListEntry {
    int stat = 0;            // 0 unknown, 1 available, 2 current, 3 forbidden
    QString longName;        // as the network names it (UTF-8 names decoded); may be empty
    QString shortName;
    QString numeric;         // MCC and MNC, 5 or 6 digits
    int accessTechnology = -1;  // the AcT field; -1 when the modem gives none
};

// The operators of the first "+COPS:" list line, in the modem's order. Names
// may hold any character but a double quote; entries that are not operators
// (the supported modes and formats after ",,"), or whose status, numeric code
// or quoting can't be read, are left out, and so is a group cut short. An
// answer with an empty list gives an empty list; none when there is no list
// line at all. At most kMaxOperators entries are kept.
std::optional<QList<OperatorListEntry>> parseOperatorList(const QString& response);

inline constexpr qsizetype kMaxOperators = 64;

}  // namespace pn::answers
