#pragma once
// The links of the message pages that ask the window for something: a found
// e-mail address, phone number or web address carried in a link of the
// private scheme "pultaro-sms" ("pultaro-sms://petition?kind=2&value=%2B34600111222",
// the value percent-encoded). The page only shows them; the window reads a
// clicked one back and decides, so nothing in a message can run anything.

#include <QString>
#include <QUrl>
#include <optional>

namespace pn::sms {

// What the page asks about, numbered as the page bridge numbers its petitions.
enum class PetitionKind {
    EmailAddress = 1,    // a menu for an e-mail address
    PhoneNumber = 2,     // a menu for a phone number
    WebAddressMenu = 3,  // a menu for a web address
    OpenWebAddress = 4,  // open a web address at once
};

struct Petition {
    PetitionKind kind = PetitionKind::OpenWebAddress;
    QString value;
    friend bool operator==(const Petition&, const Petition&) = default;
};

// A value longer than this is not a petition: no address or number found in a
// message comes near it.
inline constexpr qsizetype kLongestPetitionValue = 4096;

// The link's address as text (before it is escaped into an attribute).
QString petitionLink(const Petition& petition);

// The petition a clicked link carries; nothing for any other link or for one
// that is malformed (another scheme or host, a path, user, port or fragment,
// a kind that is not one of the four, a query item missing, repeated or
// unknown, a value that is empty, too long, not UTF-8 or holds a control
// character).
std::optional<Petition> parsePetitionLink(const QUrl& link);

// How the user reached a link: a press of the main button, or the context
// menu (which the page bridge knows as a separate petition).
enum class LinkGesture { Press, ContextMenu };

// The petition a gesture on a linked petition makes: a web address opens on
// a press and shows its menu from the context menu; an e-mail address opens
// a new mail ("mailto:") on a press and shows its menu from the context menu;
// a phone number shows its menu either way.
Petition petitionForGesture(const Petition& linked, LinkGesture gesture);

}  // namespace pn::sms
