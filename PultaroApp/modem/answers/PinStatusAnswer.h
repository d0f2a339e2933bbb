#pragma once
// The SIM's state as "AT+CPIN?" reports it ("+CPIN: READY", "+CPIN: SIM PIN"),
// and the errors that say the card can't be used at all.

#include <QString>
#include <optional>

namespace pn::answers {

enum class SimRequest {
    SimPin,      // "SIM PIN": the whole value, not "SIM PIN2" or "PH-SIM PIN"
    SimPuk,      // "SIM PUK"
    Ready,       // "READY"
    NetworkPin,  // "PH-NET PIN"
    Other,       // any other code (SIM PIN2, SIM PUK2, PH-SIM PIN...)
};

struct PinStatus {
    SimRequest request = SimRequest::Other;
    QString code;  // the value as given, without its quotes, trimmed and upper-cased
};

// The first "+CPIN: <code>" line of the answer, the code bare or in double
// quotes; none when there is no such line or its code is empty, not printable
// ASCII or quoted only on one side.
std::optional<PinStatus> parsePinStatus(const QString& response);

// True when the answer's error line says the SIM can't be used: "SIM failure",
// "SIM not inserted" or "operation not allowed", in words or as their numbers
// (13, 10, 3), in any case. Only a whole code counts ("+CME ERROR: 130" does not).
bool isSimUnusableError(const QString& response);

// Error texts of the PIN procedures, searched in the answer in any case.
bool mentionsIncorrectPassword(const QString& response);  // "incorrect password" (or code 16)
bool mentionsPukRequired(const QString& response);        // "SIM PUK required" (or code 12)

}  // namespace pn::answers
