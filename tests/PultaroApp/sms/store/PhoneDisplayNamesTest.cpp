#include <gtest/gtest.h>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "PultaroApp/sms/store/SamePhone.h"
#include "platform/addressbook/InMemoryAddressBook.h"

namespace {

using namespace pn::sms;

// The Mexican regional document's phone-number element.
const QString kPattern = QStringLiteral("^(\\+?52)?[0-9]{10}$");
const QString kFormat = QStringLiteral("+52 %@");

platform::Person person(const QString& first, const QString& last, const QString& mobile) {
    platform::Person p;
    p.firstName = first;
    p.lastName = last;
    p.phones = {{platform::kHomePhoneLabel, "5500000000"}, {platform::kMobilePhoneLabel, mobile}};
    return p;
}

class PhoneDisplayNamesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book.add(person("Ana", "Pérez", "+52 55 1234 5678"));
        book.add(person("Ana", "Duplicada", "5512345678"));  // found second: never shown
        book.add(person("Luis", "", "*111#"));
        book.add(person("", "Gómez", "5598765432"));
    }
    platform::InMemoryAddressBook book;
};

TEST_F(PhoneDisplayNamesTest, NumberShowsTheFirstMatchingPersonElseItself) {
    const PhoneDisplayNames names(&book, kPattern, kFormat);
    const struct {
        const char* number;
        const char* shown;
    } cases[] = {
        {"5512345678", "Ana Pérez"},  // regional form of the saved "+52 55 1234 5678"
        {"+525512345678", "Ana Pérez"},
        {"525512345678", "Ana Pérez"},
        {"*111#", "Luis"},  // equal as text; trimmed
        {"5598765432", "Gómez"},
        {"5500000000", "Ana Pérez"},  // every phone counts, the home one too
        {"+5491123456789", "+5491123456789"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(names.prettyPhoneFor(QString::fromUtf8(c.number)), QString::fromUtf8(c.shown)) << c.number;
    }
}

// A sender writes "+525512345678"; the book keeps the person's number the way
// it was typed, maybe as a second mobile or another label.
TEST_F(PhoneDisplayNamesTest, ASenderIsNamedByAnyPhoneOfThePersonHoweverItIsWritten) {
    const struct {
        const char* kept;    // the person's second phone, as the book keeps it
        const char* sender;  // the number the message came from
        bool named;
    } cases[] = {
        {"55-1234-5678", "+525512345678", true},
        {"(55) 1234-5678", "+525512345678", true},
        {"55.1234.5678", "5512345678", true},
        {"+52 1 55 1234 5678", "+525512345678", true},   // the old mobile digit after the code
        {"+52 1 55 1234 5678", "5512345678", true},
        {"044 55 1234 5678", "+525512345678", true},      // the national mobile prefix
        {"00 52 55 1234 5678", "5512345678", true},       // the international prefix
        {"+1 55 1234 5678", "+525512345678", false},      // another country's number
        {"1234 5678", "+525512345678", false},            // a part of the number is not the number
        {"+52 55 1234 5679", "+525512345678", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + " / " + c.sender);
        platform::InMemoryAddressBook own;
        platform::Person rosa;
        rosa.firstName = "Rosa";
        rosa.lastName = "Luna";
        rosa.phones = {{platform::kMobilePhoneLabel, "5599990000"}, {"work", QString::fromUtf8(c.kept)}};
        own.add(rosa);
        const PhoneDisplayNames names(&own, kPattern, kFormat, "+52");
        const QString sender = QString::fromUtf8(c.sender);
        EXPECT_EQ(names.prettyPhoneFor(sender), c.named ? QString("Rosa Luna") : sender);
    }
}

// In Argentina a mobile is dialled within the country with "15" after the
// area code (of two, three or four digits) and from abroad with "9" after the
// country code: one line however it is written.
TEST_F(PhoneDisplayNamesTest, AnArgentineMobileIsOneNumberWithItsFifteenOrItsNine) {
    const struct {
        const char* kept;
        const char* sender;
        bool named;
    } cases[] = {
        {"011 15 1234-5678", "+54 9 11 1234-5678", true},
        {"11 15 1234-5678", "+5491112345678", true},
        {"0221 15 123-4567", "+54 9 221 123 4567", true},   // a three-digit area code
        {"02944 15 12-3456", "+54 9 2944 12 3456", true},   // a four-digit area code
        {"+54 11 15 1234 5678", "+54 9 11 1234 5678", true},
        {"011 15 1234-5678", "01112345678", true},
        {"011 15 1234-5678", "+54 9 11 1234-5679", false},
        {"011 16 1234-5678", "+54 9 11 1234-5678", false},  // no mobile prefix: another number
        {"15 1234-5678", "+54 9 11 1234-5678", false},      // without its area code it is not whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kept) + " / " + c.sender);
        platform::InMemoryAddressBook own;
        platform::Person sofia;
        sofia.firstName = "Sofía";
        sofia.phones = {{platform::kMobilePhoneLabel, QString::fromUtf8(c.kept)}};
        own.add(sofia);
        const PhoneDisplayNames names(&own, QStringLiteral("^(\\+?54)?9?[0-9]{10}$"), QStringLiteral("+54 9 %@"),
                                      "+54");
        const QString sender = QString::fromUtf8(c.sender);
        EXPECT_EQ(names.prettyPhoneFor(sender), c.named ? QString::fromUtf8("Sofía") : sender);
    }
    EXPECT_EQ(nationalDigits("044 55 1234 5678", "+52"), "5512345678") << "Mexico's rule stays";
    EXPECT_EQ(nationalDigits("55 15 1234 5678", "+52"), "551512345678") << "no \"15\" rule outside Argentina";
}

TEST_F(PhoneDisplayNamesTest, RegionalFormFillsTheFormatWithTheNationalNumber) {
    const PhoneDisplayNames mexico(nullptr, kPattern, kFormat);
    EXPECT_EQ(mexico.normalizedPhone("5512345678"), "+52 5512345678");
    EXPECT_EQ(mexico.normalizedPhone("+52 5512345678"), "+52 5512345678");
    EXPECT_EQ(mexico.normalizedPhone("12345"), "12345");
    EXPECT_EQ(mexico.prettyPhoneFor("5512345678"), "5512345678") << "no book, no names";

    const PhoneDisplayNames argentina(nullptr, QStringLiteral("^(\\+?54)?9?[0-9]{10}$"),
                                      QStringLiteral("+54 9 %@"));
    EXPECT_EQ(argentina.normalizedPhone("+541123456789"), argentina.normalizedPhone("1123456789"));
}

TEST_F(PhoneDisplayNamesTest, WithoutOrWithABadPatternNumbersCompareAsText) {
    for (const std::optional<QString>& pattern :
         {std::optional<QString>(), std::optional<QString>("^(\\+?52[0-9")}) {
        const PhoneDisplayNames names(&book, pattern, kFormat);
        EXPECT_EQ(names.normalizedPhone("5512345678"), "5512345678");
        EXPECT_EQ(names.prettyPhoneFor("5512345678"), "Ana Duplicada");
        EXPECT_EQ(names.prettyPhoneFor("+525512345678"), "Ana Pérez") << "blanks never count";
    }
}

// A person without a name (a SIM entry whose name could not be read comes
// in nameless) never blanks a sender: a named person with the number still
// names it, else the number shows. A name a sender gave shows as given.
TEST_F(PhoneDisplayNamesTest, APersonWithoutANameLeavesTheNumberAndAGivenNameShowsAsGiven) {
    platform::InMemoryAddressBook own;
    own.add(person("", "", "+52 55 1111 2222"));
    own.add(person(" ", "  ", "5533334444"));
    own.add(person("", "", "5555556666"));
    own.add(person("Rosa", "", "+52 1 55 5555 6666"));
    own.add(person("Operador", "", "333"));
    const PhoneDisplayNames names(&own, kPattern, kFormat, "+52");
    const struct {
        const char* phone;
        bool alphanumeric;
        const char* shown;
    } cases[] = {
        {"+525511112222", false, "+525511112222"},
        {"5533334444", false, "5533334444"},  // blanks are no name
        {"+525555556666", false, "Rosa"},     // the nameless person first, the named one names it
        {"333", false, "Operador"},
        {"333", true, "333"},  // a sender that spells a number is not that number's
    };
    for (const auto& c : cases) {
        PNShortMessage message;
        message.phone = QString::fromUtf8(c.phone);
        message.alphanumericSender = c.alphanumeric;
        EXPECT_EQ(names.prettyPhone(message), QString::fromUtf8(c.shown)) << c.phone << " " << c.alphanumeric;
    }
}

TEST_F(PhoneDisplayNamesTest, DraftShowsEachRecipientOnce) {
    const PhoneDisplayNames names(&book, kPattern, kFormat);
    PNShortMessage draft;
    draft.status = MessageStatus::Draft;
    draft.draftRecipients = {QVariantMap{{"phone", "5512345678"}}, QVariantMap{{"phone", "+525512345678"}},
                             QVariantMap{{"phone", "5598765432"}}, QVariantMap{{"phone", "777"}}};
    EXPECT_EQ(names.prettyPhone(draft), "Ana Pérez,Gómez,777");

    PNShortMessage received;
    received.phone = "*111#";
    EXPECT_EQ(names.prettyPhone(received), "Luis");
}

// The lists and the toast: a name a sender gave is marked as one, in the
// strings of each language, so that the name "333" is not taken for the
// number 333; a received message with no sender to read is from someone
// unknown, never from a blank.
TEST(ShownPartyTest, ANameIsMarkedAndAMissingSenderIsUnknown) {
    const struct {
        const char* name;
        const char* phone;
        bool alphanumeric;
        MessageStatus status;
        const char* english;
        const char* spanish;
    } cases[] = {
        {"the number", "333", false, MessageStatus::Received, "Operador", "Operador"},
        {"a name spelling it", "333", true, MessageStatus::Received, "333 (sender’s name)",
         "333 (nombre del remitente)"},
        {"a name of letters", "MiBanco", true, MessageStatus::Received, "MiBanco (sender’s name)",
         "MiBanco (nombre del remitente)"},
        {"no sender read", "", false, MessageStatus::Received, "Unknown sender", "Remitente desconocido"},
        {"blanks only", " ", false, MessageStatus::Received, "Unknown sender", "Remitente desconocido"},
        {"a draft without recipients", "", false, MessageStatus::Draft, "", ""},
        {"a sent message", "5512345678", false, MessageStatus::Sent, "5512345678", "5512345678"},
    };
    const pn::StringsTables english(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"en"});
    const pn::StringsTables spanish(QStringLiteral(PN_SOURCE_DIR "/operators/latam"), {"es"});
    platform::InMemoryAddressBook book;
    book.add(person("Operador", "", "333"));
    const PhoneDisplayNames names(&book, kPattern, kFormat, "+52");
    for (const auto& c : cases) {
        PNShortMessage message;
        message.phone = QString::fromUtf8(c.phone);
        message.alphanumericSender = c.alphanumeric;
        message.status = c.status;
        for (const auto& [tables, shown] : {std::pair{&english, c.english}, std::pair{&spanish, c.spanish}}) {
            const auto localize = [t = tables](const QString& key) { return t->localizedString(key); };
            EXPECT_EQ(shownParty(message, names.prettyPhone(message), localize), QString::fromUtf8(shown))
                << c.name;
        }
    }
}

}  // namespace
