#pragma once
// The parts of flash messages, which are shown and never stored, gathered
// until each message is whole. Parts belong together by their sender (a name
// apart from the number it spells), their concatenation reference (an 8-bit
// one apart from the 16-bit one of its value) and their part count, so two
// senders using one reference never mix; parts may come in any order. A
// sender reusing a reference is placed as stored parts are (see
// PartPlacementRules.h): a part never takes the place of another. Each part
// keeps its user data, and the whole is joined as stored messages are (see
// LongMessageJoin.h). The gathering lives in the user default
// "SMSClass0MultiPartProcess" between reads.

#include <QString>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "PultaroApp/sms/codec/DecodedPdu.h"

namespace platform {
class Defaults;
}

namespace pn::sms {

inline constexpr const char* kFlashMultipartDefaultsKey = "SMSClass0MultiPartProcess";
// Messages whose parts are awaited at once; a new one beyond this pushes the
// oldest out, so that parts that never complete cannot pile up.
inline constexpr std::size_t kMaxGatheredFlashMessages = 8;

struct FlashPart {
    int alphabet = kAlphabetGsm7;
    QByteArray userData;            // see DecodedPdu::userData
    gsm7::ShiftTables shiftTables;  // see DecodedPdu::shiftTables
    friend bool operator==(const FlashPart&, const FlashPart&) = default;
};

struct FlashMessageParts {
    QString sender;                   // as stored ("+" for an international number)
    bool alphanumericSender = false;  // the sender gave a name
    int reference = 0;
    bool sixteenBitReference = false;  // the reference came in the 16-bit element
    int total = 0;
    std::map<int, FlashPart> parts;  // by part number, 1 to total
    friend bool operator==(const FlashMessageParts&, const FlashMessageParts&) = default;
};

// Oldest first.
using FlashGathering = std::vector<FlashMessageParts>;

// Files the part (a deliver with a concatenation element) in the oldest
// message of its sender, reference and count that lacks its number, else in
// a new one; the whole message, its parts joined in order, once every part is
// there (the message then leaves the gathering), else nothing. An identical
// copy of a part a message holds is dropped. A part whose numbering makes no
// sense is whole on its own.
std::optional<DecodedPdu> gatherFlashPart(FlashGathering& gathering, const QString& sender,
                                          const DecodedPdu& part);

// The gathering kept in the user default; entries that do not read as one
// (another type, numbers out of range) are left out. An entry written before
// the kinds of sender and reference were kept is a name's when its sender
// holds letters, and of a 16-bit reference when the value needs one.
FlashGathering readFlashGathering(const platform::Defaults& defaults);
void writeFlashGathering(platform::Defaults& defaults, const FlashGathering& gathering);

}  // namespace pn::sms
