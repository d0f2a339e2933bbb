#pragma once
// The operator's USSD tariff menu as the plan manager shows it: one entry a
// line of the answer, where a line that begins with digits followed by a
// blank is a link whose value is all those digits ("12 Roaming" links to
// "12"; "3. Help" and "12" alone are plain text). Also what makes an answer
// unfit to show as a menu.

#include <QList>
#include <QString>
#include <optional>

#include "PultaroApp/services/planmanager/ModemUssd.h"

namespace pn {

struct PlanMenuLine {
    QString text;
    std::optional<QString> link;  // the code a click sends; none for plain text
    friend bool operator==(const PlanMenuLine&, const PlanMenuLine&) = default;
};

// The answer's lines, split at each line break: CR LF, a bare CR or a bare LF.
QList<PlanMenuLine> planMenuLines(const QString& answer);

enum class PlanAnswerFault {
    Empty,     // an answer without text, or only blanks
    Garbled,   // the modem could not decode it, or it carries control or undecodable characters
    Refused,   // the network does not take the code
    NoAnswer,  // no answer came in time
};

// Why the reply cannot be shown as a menu; none when it can.
std::optional<PlanAnswerFault> planAnswerFault(const UssdReply& reply);

}  // namespace pn
