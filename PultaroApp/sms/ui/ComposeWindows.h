#pragma once
// How the SMS window, its pages and the contacts open compose windows: each
// call opens and shows a new one, titled as its kind of message, with the
// delivery-report choice the messaging offers.
#include <QString>
#include <optional>
#include <vector>

#include "PultaroApp/sms/store/PNShortMessage.h"
#include "platform/addressbook/AddressBook.h"

namespace pn::sms {

class ComposeWindows {
  public:
    virtual ~ComposeWindows() = default;
    // An empty new message.
    virtual void newMessage() = 0;
    // A reply to the number: one recipient, named as its conversation partner.
    virtual void reply(const QString& phone) = 0;
    // The text again, to the number when one is given (a failed or unsent message).
    virtual void forward(const QString& text, const std::optional<QString>& phone) = 0;
    // The draft, to go on writing it.
    virtual void editDraft(const PNShortMessage& draft) = 0;
    // A new message to a number found in a message.
    virtual void toNumber(const QString& number) = 0;
    // A new message to the mobile numbers of the people.
    virtual void toPeople(const std::vector<platform::Person>& people) = 0;
};

}  // namespace pn::sms
