#pragma once
// How wwanctl's SMS commands read: one line per stored message for
// --sms-list, one line per PDU verdict and the message's state for
// --sms-send. Pure functions: every text from the store or the modem is made
// safe for a terminal and kept on one line.

#include <QString>

#include "PultaroApp/sms/store/PNShortMessage.h"

// "inbox", "outbox", "sent", "drafts" or "failed".
QString smsBoxName(pn::sms::MessageStatus status);
// "unread", "read", "unreadable", "part 2 of 3", "queued", "sending", "sent",
// "draft" or "failed".
QString smsStateName(const pn::sms::PNShortMessage& message);
// Backslashes doubled, line breaks and tabs as \n, \r and \t, any other
// control character as \xHH: one line, and a terminal sees no escape.
QString escapedSmsText(const QString& text);
// Tab-separated: box, sender or recipient ("-" when none), date (ISO 8601,
// UTC; "-" when none), state, text (escaped; the raw PDU of an unreadable one).
QString smsListLine(const pn::sms::PNShortMessage& message);
// `PDU 2 of 3: accepted (+CMGS: 7 OK)` or `PDU 1 of 1: refused (+CMS ERROR: 500)`:
// the modem's answer without the echo of the PDU and the prompt, on one line,
// at most 120 characters; "no answer" when nothing is left.
QString pduResultLine(int part, int total, bool accepted, const QString& response);
