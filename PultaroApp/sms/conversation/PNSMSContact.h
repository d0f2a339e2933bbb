#pragma once
// One conversation partner: everyone the user exchanged messages with under
// one number, whichever way the number was written.

#include <QString>
#include <QStringList>

namespace pn::sms {

struct PNSMSContact {
    // The number's national digits: what groups the messages; empty for a
    // sender that gave a name (or is named by letters): nothing can be sent to it.
    QString normalizedPhone;
    // The names of the address-book people with that number among their phones, joined
    // with "/"; the number as stored when no one with a name has it; the
    // name a sender gave, as given.
    QString displayName;
    // The numbers as stored that make the partner up.
    QStringList phones;
    // A sender that gave a name: `displayName` is that name, to be shown as
    // one and not taken for a number it spells.
    bool gaveName = false;
    friend bool operator==(const PNSMSContact&, const PNSMSContact&) = default;
};

}  // namespace pn::sms
