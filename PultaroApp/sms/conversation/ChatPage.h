#pragma once
// A conversation as a page (SmsPages.h): the messages oldest first, received
// ones on one side, sent and queued ones on the other, a queued one marked
// as pending; a date line stands over a message that comes ten minutes or
// more after the last date shown, so that a quick exchange reads as one.

#include <QString>
#include <functional>
#include <vector>

#include "PultaroApp/sms/store/PNShortMessage.h"

namespace pn::sms {

class SmsPages;

// A date line is shown over a message this long after the last one shown.
inline constexpr qint64 kSecondsBetweenDateLines = 600;

// The date line of each message, in order ("dd/MM/yyyy  HH:mm" in local
// time), or "" where the message goes under the last one shown.
std::vector<QString> chatDateLines(const std::vector<PNShortMessage>& messages);

// The page of the messages, in the given order; markup for `zone`
// (MessageMarkup.h), each text cut as a page shows it; `localize` gives the
// pending mark's text and the cut's notice. Messages that are neither
// received, queued nor sent are left out.
QString chatPage(const std::vector<PNShortMessage>& messages, const SmsPages& pages, const QString& zone,
                 const std::function<QString(const QString&)>& localize);

}  // namespace pn::sms
