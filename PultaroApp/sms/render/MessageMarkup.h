#pragma once
// A message's text as the markup of a message page (Qt rich text): always
// escaped, line ends as breaks, and the addresses in it as links, never one
// inside another. Addresses are found in the message's own text, so that no
// character reference ("&amp;") is taken for part of one, and every piece of
// the result, a link's text and address included, is escaped before it is put
// in. In the "latam" zone web addresses,
// e-mail addresses and phone numbers become petition links (PetitionLink.h)
// that open the window's small menus; elsewhere web addresses become plain
// links that open in the browser.

#include <QString>
#include <functional>

namespace pn::sms {

// "&", "<", ">", '"' and "'" as character references; each line end ("\r\n",
// "\r" or "\n") as one "<br/>".
QString escapedMessageText(const QString& text);

// Web addresses first (as WebAddressFinder.h finds them; one without a scheme
// gets "http://"), then e-mail addresses outside them, then phone numbers
// outside both; a number directly followed by "." or "@" is left as text (the
// end of a sentence or an address's user part), with that character kept. An
// address or number too long to be a petition (PetitionLink.h) stays text.
QString messageWithPetitionLinks(const QString& text);

// Web addresses as plain links, "http://" put in front of one without a scheme.
QString messageWithWebLinks(const QString& text);

// The markup for `zone`: petition links in "latam", plain web links elsewhere.
QString messageMarkup(const QString& text, const QString& zone);

// A page, and the compose window given a text, show a message's text up to
// this many characters: far beyond any message a person writes, and beyond
// the longest one that can be joined (255 parts of 153), so only a damaged or
// hostile store is cut, and a window never lays out megabytes (a single word
// of this length takes a fraction of a second).
inline constexpr qsizetype kLongestShownMessage = 64 * 1024;

// The first kLongestShownMessage characters of the text (one fewer rather
// than half a surrogate pair); the whole text when it is no longer.
QString shownPartOfMessage(const QString& text);

// The markup of the text as a page shows it: messageMarkup, of the first
// kLongestShownMessage characters of a longer text, then "sms.message.cut"
// on a line of its own. The message itself is left as it is.
QString shownMessageMarkup(const QString& text, const QString& zone,
                           const std::function<QString(const QString&)>& localize);

}  // namespace pn::sms
