// The petition links of the message pages: what the markup writes reads back
// as the same petition, anything else a page could hand the window is
// refused, and each gesture on a link makes the petition the window answers.

#include <gtest/gtest.h>

#include <QString>
#include <QUrl>

#include "PultaroApp/sms/render/PetitionLink.h"
#include "RenderPrinters.h"

namespace {

using pn::sms::LinkGesture;
using pn::sms::Petition;
using pn::sms::PetitionKind;

TEST(PetitionLinkTest, LinksReadBackAsTheSamePetition) {
    // The last value has exactly kLongestPetitionValue digits, the longest one accepted. The next
    // test builds one digit more and expects a refusal, so the two together fix the limit from
    // both sides.
    const Petition petitions[] = {
        {PetitionKind::PhoneNumber, "+5215512345678"},
        {PetitionKind::EmailAddress, "ana.perez+sms@correo.mx"},
        {PetitionKind::OpenWebAddress, "http://x.com/alta?a=1&b=2&value=3#parte"},
        {PetitionKind::WebAddressMenu, "http://x.com/a b/100%/ñandú"},
        {PetitionKind::OpenWebAddress, "http://x.com/?kind=1"},
        {PetitionKind::PhoneNumber, QString(pn::sms::kLongestPetitionValue, u'9')},
    };
    for (const Petition& petition : petitions) {
        const QString link = pn::sms::petitionLink(petition);
        // The prefix fixes the scheme, the host and "kind" as the first query item, the form in
        // which the refused links below are written too.
        EXPECT_TRUE(link.startsWith(QLatin1String("pultaro-sms://petition?kind="))) << link.toStdString();
        // The parser returns an optional, so a refused link fails here just as a changed kind or
        // value does.
        EXPECT_EQ(pn::sms::parsePetitionLink(QUrl(link)), petition) << link.toStdString();
    }
}

// Most of these links are a good one with a single thing changed, so a link wrongly accepted
// points at the rule that was lost. The kind must be spelled exactly: "02" is refused although it
// equals 2. Items may not repeat, be unknown or be empty, not even after a trailing "&".
// "600%0A123" looks harmless until it is decoded, so control characters have to be looked for in
// the decoded value.
TEST(PetitionLinkTest, MalformedLinksAreRefused) {
    const char* links[] = {
        "http://petition?kind=2&value=600123456",             // another scheme
        "javascript:showmenu(event,2,'600123456')",           // what a page bridge link looked like
        "pultaro-sms://other?kind=2&value=600123456",         // another host
        "pultaro-sms://petition/x?kind=2&value=600123456",    // a path
        "pultaro-sms://ana@petition?kind=2&value=600123456",  // a user
        "pultaro-sms://petition:80?kind=2&value=600123456",   // a port
        "pultaro-sms://petition?kind=2&value=600123456#top",  // a fragment
        "pultaro-sms://petition",                             // no query
        "pultaro-sms://petition?value=600123456",             // no kind
        "pultaro-sms://petition?kind=2",                      // no value
        "pultaro-sms://petition?kind=0&value=600123456",      // kinds are 1 to 4
        "pultaro-sms://petition?kind=5&value=600123456",
        "pultaro-sms://petition?kind=02&value=600123456",
        "pultaro-sms://petition?kind=-1&value=600123456",
        "pultaro-sms://petition?kind=&value=600123456",
        "pultaro-sms://petition?kind=2&kind=4&value=600123456",  // repeated
        "pultaro-sms://petition?kind=2&value=1&value=2",
        "pultaro-sms://petition?kind=2&value=600123456&x=1",  // unknown item
        "pultaro-sms://petition?kind=2&value=600123456&",     // empty item
        "pultaro-sms://petition?kind=2&value=",               // empty value
        "pultaro-sms://petition?kind=2&value=600%0A123",      // control characters
        "pultaro-sms://petition?kind=2&value=600%00123",
        "pultaro-sms://petition?kind=2&value=%FF%FE",  // not UTF-8
        "pultaro-sms://petition?Kind=2&value=600123456",
    };
    // The escapes are still plain ASCII text here. "%FF%FE" turns into bytes that are not UTF-8
    // only when the parser decodes it.
    for (const char* link : links)
        EXPECT_EQ(pn::sms::parsePetitionLink(QUrl(QString::fromLatin1(link))), std::nullopt) << link;

    // One digit over the limit, in a link that is otherwise well formed, so only the length can be
    // the reason for the refusal.
    const QString tooLong = QStringLiteral("pultaro-sms://petition?kind=2&value=") +
                            QString(pn::sms::kLongestPetitionValue + 1, u'9');
    EXPECT_EQ(pn::sms::parsePetitionLink(QUrl(tooLong)), std::nullopt);
    EXPECT_EQ(pn::sms::parsePetitionLink(QUrl()), std::nullopt);
}

TEST(PetitionLinkTest, GesturesMakeThePetitionOfTheLink) {
    struct GestureCase {
        Petition linked;
        LinkGesture gesture;
        Petition made;
    };
    const GestureCase cases[] = {
        {{PetitionKind::OpenWebAddress, "http://x.mx"},
         LinkGesture::Press,
         {PetitionKind::OpenWebAddress, "http://x.mx"}},
        {{PetitionKind::OpenWebAddress, "http://x.mx"},
         LinkGesture::ContextMenu,
         {PetitionKind::WebAddressMenu, "http://x.mx"}},
        {{PetitionKind::EmailAddress, "ana@x.mx"},
         LinkGesture::Press,
         {PetitionKind::OpenWebAddress, "mailto:ana@x.mx"}},
        {{PetitionKind::EmailAddress, "ana@x.mx"},
         LinkGesture::ContextMenu,
         {PetitionKind::EmailAddress, "ana@x.mx"}},
        {{PetitionKind::PhoneNumber, "600123456"},
         LinkGesture::Press,
         {PetitionKind::PhoneNumber, "600123456"}},
        {{PetitionKind::PhoneNumber, "600123456"},
         LinkGesture::ContextMenu,
         {PetitionKind::PhoneNumber, "600123456"}},
        {{PetitionKind::WebAddressMenu, "http://x.mx"},
         LinkGesture::Press,
         {PetitionKind::WebAddressMenu, "http://x.mx"}},
    };
    for (const GestureCase& c : cases)
        EXPECT_EQ(pn::sms::petitionForGesture(c.linked, c.gesture), c.made) << c.linked.value.toStdString();
}

}  // namespace
