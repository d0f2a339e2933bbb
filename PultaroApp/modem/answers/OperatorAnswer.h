#pragma once
// The current operator as "AT+COPS?" reports it:
// "+COPS: <mode>[,<format>,"<oper>"[,<AcT>]]".

#include <QString>
#include <optional>

namespace pn::answers {

struct OperatorSelection {
    int mode = 0;                 // 0 automatic, 1 manual, 2 deregistered, 3 format only, 4 manual then automatic
    std::optional<int> format;    // 0 long name, 1 short name, 2 numeric; none when no operator is given
    QString oper;                 // the operator as the format gives it; empty when none is given
    int accessTechnology = -1;    // the AcT field (0 to 7 and beyond); -1 when absent
};

// The first "+COPS:" line whose mode is 0 to 4; the operator (with its format
// and technology) only when the line carries it. The operator's text may be
// any printable text up to 64 characters; a longer or unterminated one makes
// the line count as carrying none. None when no such line exists.
std::optional<OperatorSelection> parseOperatorSelection(const QString& response);

// The operator's numeric code (MCC and MNC digits, 5 or 6 of them) as a
// number; none when the text is not such a code.
std::optional<int> numericOperatorCode(const QString& oper);

}  // namespace pn::answers
