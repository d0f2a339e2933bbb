#pragma once
// Which message a waiting part of a long message belongs to. Senders reuse
// references (an 8-bit one wraps every 256 messages, some gateways always
// send the same one), so one sender's parts under one reference and total
// can be those of several messages. A part never takes the place of a
// different part: one whose number every message already holds with other
// content starts a message of its own, and a part goes to the oldest message
// still missing it. An identical copy of a part a message holds (the centre
// sent it again) is dropped. Pure, so the rule is tested without a store.

#include <QByteArray>
#include <QDateTime>
#include <cstddef>
#include <map>
#include <optional>
#include <vector>

#include "PultaroApp/foundation/codecs/Gsm7.h"

namespace pn::sms {

// What tells copies of a part apart: its coding and its user data as it
// came, or, for a part kept only as text, that text (alphabet -1).
struct PartContent {
    int alphabet = -1;
    gsm7::ShiftTables shiftTables;
    QByteArray data;
    friend bool operator==(const PartContent&, const PartContent&) = default;
};

// The parts a message holds, by part number.
using HeldParts = std::map<int, PartContent>;

struct WaitingPart {
    int number = 0;
    PartContent content;
    QDateTime arrived;
};

// A message shown before all its parts came: the parts it has, and the last
// moment a part it lacks can still be its own.
struct ShownParts {
    HeldParts parts;
    QDateTime openUntil;
};

struct PartPlacement {
    bool intoShown = false;  // into the shown message `message`, else the waiting one numbered `message`
    int message = 0;
    bool repeat = false;  // an identical copy of a part that message has
    friend bool operator==(const PartPlacement&, const PartPlacement&) = default;
};

// Where one part goes among the messages that can still take it, oldest
// first: the first holding an identical copy (a repeat), else the oldest
// lacking its number; none when every one holds that number with other
// content (the part starts a message of its own).
struct PartChoice {
    std::optional<std::size_t> message;
    bool repeat = false;
    friend bool operator==(const PartChoice&, const PartChoice&) = default;
};
PartChoice choosePartMessage(const std::vector<const HeldParts*>& messages, int number,
                             const PartContent& content);

// Each part, in the order they arrived, placed: the shown messages (oldest
// first) come before the waiting ones, which are numbered from 0 in the
// order their first part arrived.
std::vector<PartPlacement> placeParts(std::vector<ShownParts> shown, const std::vector<WaitingPart>& parts);

}  // namespace pn::sms
