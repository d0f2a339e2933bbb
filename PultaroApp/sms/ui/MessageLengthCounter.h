#pragma once
// The length of a message being written, as the compose window and the
// conversation's answer field count it: the characters still free in the
// last part and the number of parts, counted by the codec exactly as it will
// split the text. A message has six parts at most.
#include <QString>
#include <functional>

#include "PultaroApp/sms/codec/PNPDUCodec.h"

namespace pn::sms {

inline constexpr int kMostPartsOfAMessage = 6;

// True when a text of that size may be sent (six parts or fewer).
inline bool withinPartLimit(const PNPDUCodec::MessageSize& size) { return size.parts <= kMostPartsOfAMessage; }

// True when asking for a delivery report could push a text of that size
// past six parts (its marker takes room in the last part): the report box
// is then not offered.
inline bool reportWouldOverflow(const PNPDUCodec::MessageSize& size) {
    return size.parts >= kMostPartsOfAMessage && size.charactersLeft <= 2;
}

// The counter's line: "sms.new.character.counter.label" for one part,
// "sms.new.character.counter.label.plural" for more, filled with the
// characters left and the parts, in that order.
QString lengthCounterText(const PNPDUCodec::MessageSize& size, const std::function<QString(const QString&)>& localize);

}  // namespace pn::sms
