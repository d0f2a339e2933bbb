#pragma once
// What wwanctl's SIM-service options accept and how their results read: the
// checks of --ussd and --select, the operator and phonebook lines, and the
// operator entry a selection by hand goes for.

#include <QList>
#include <QString>
#include <optional>

#include "PultaroApp/modem/answers/OperatorListAnswer.h"
#include "PultaroApp/modem/answers/PhonebookAnswer.h"

// The longest USSD code wwanctl sends.
inline constexpr qsizetype kMaxUssdCodeLength = 160;
// --select's word for the automatic selection.
inline const QString kAutomaticSelection = QStringLiteral("auto");

// Why the code can't be sent, or empty when it can: 1 to 160 of 0-9 * # +.
QString ussdCodeProblem(const QString& code);
// Why the choice names no operator, or empty: 5 to 7 digits, or "auto".
QString operatorChoiceProblem(const QString& choice);

// Modem text made safe for a terminal: line breaks (CR LF, CR) become LF
// when `keepLineBreaks`, a blank otherwise; every other control character
// becomes a blank.
QString terminalText(const QString& text, bool keepLineBreaks = false);

// The access technology of a "+COPS" entry by name ("GSM", "UMTS", "LTE"...);
// "unknown technology" when the modem gave none or an unknown code.
QString accessTechnologyName(int accessTechnology);
// "unknown", "available", "current", "forbidden".
QString operatorStatusName(int stat);
// `99904 "Vecino Movil" "Vecino" LTE available`
QString operatorLine(const pn::answers::OperatorListEntry& entry);
// `2: Luis <+34600333444>`
QString phonebookLine(const pn::answers::PhonebookEntry& entry);

// The entry of `numeric` to select by hand: one that is not forbidden
// before one that is, then the newest radio generation (LTE, UMTS, GSM).
// None when the operator is not in the list.
std::optional<pn::answers::OperatorListEntry> entryToSelect(
    const QList<pn::answers::OperatorListEntry>& operators, const QString& numeric);
