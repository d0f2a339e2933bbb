#pragma once
// What the compose windows and the contact picker work with.

#include <QString>
#include <functional>

class PNAlert;

namespace platform {
class AddressBook;
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn::sms {

class PhoneDisplayNames;
class PNShortMessageController;
class ShortMessageStore;

struct ComposeServices {
    ShortMessageStore& store;
    PNShortMessageController& controller;
    const PhoneDisplayNames& displayNames;
    platform::AddressBook* book;  // null: no completions, no contacts to pick
    platform::Defaults& defaults;
    platform::NotificationCenter& notifications;
    std::function<QString(const QString&)> localize;
    QString title;  // the messaging's title, first in every window title
    // Runs an alert panel modally over its window and answers the code it
    // ended with; unset: the panel runs itself.
    std::function<int(PNAlert&)> runAlert;
};

}  // namespace pn::sms
