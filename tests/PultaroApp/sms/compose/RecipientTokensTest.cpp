// The recipients as tokens: made from typed text (a name and a number in
// angle brackets, or a number named from the book), offered from the book's
// names, folded by the regional phone rules before sending, made from the
// people picked, relabelled when the book changes, and kept in drafts.

#include <gtest/gtest.h>

#include "PultaroApp/sms/compose/RecipientTokens.h"
#include "PultaroApp/sms/store/PhoneDisplayNames.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "tests/logcore/LogTestSupport.h"

namespace {

using namespace pn::sms;

// The Mexican regional document's phone-number element.
const QString kPattern = QStringLiteral("^(\\+?52)?[0-9]{10}$");
const QString kFormat = QStringLiteral("+52 %@");

platform::Person person(const QString& first, const QString& last,
                        std::vector<platform::LabelledValue> phones, const QString& email = {}) {
    platform::Person p;
    p.firstName = first;
    p.lastName = last;
    p.phones = std::move(phones);
    p.email = email;
    return p;
}

platform::LabelledValue mobile(const QString& number) { return {platform::kMobilePhoneLabel, number}; }
platform::LabelledValue home(const QString& number) { return {platform::kHomePhoneLabel, number}; }

class RecipientTokensTest : public ::testing::Test {
  protected:
    void SetUp() override {
        book.add(person("Ana", "Pérez", {home("5500000000"), mobile("+52 55 1234 5678")}));
        book.add(person("Juana", "", {mobile("5511110000"), mobile("5522220000")}));
        book.add(person("Luis", "Manzano", {mobile("5598765432")}));
        book.add(person("Eva", "Ruiz", {home("5533330000")}));  // no mobile: never offered
        book.add(person("Pedro", "Sol", {mobile("5544440000")}, "ana@example.com"));
    }
    platform::InMemoryAddressBook book;
    const PhoneDisplayNames names{&book, kPattern, kFormat};
};

TEST_F(RecipientTokensTest, TypedTextBecomesOneToken) {
    const struct {
        const char* typed;
        const char* label;  // null: no token
        const char* phone;
    } cases[] = {
        {"Ana <5512345678>", "Ana", "5512345678"},
        {"  Luis M. < +52 55 9876 5432 >  ", "Luis M.", "+52 55 9876 5432"},
        {"Yo <casa> <5511112222>", "Yo <casa>", "5511112222"},  // the last brackets hold the number
        {"<5511112222>", "5511112222", "5511112222"},           // no name: the number shows
        {"5512345678", "Ana Pérez", "5512345678"},              // named from the book, in the regional form
        {"+525512345678", "Ana Pérez", "+525512345678"},
        {" 5533330000 ", "Eva Ruiz", "5533330000"},  // any phone names, a home one too
        {"Ana >x<", "Ana >x<", "Ana >x<"},             // brackets the wrong way round: not a name
        {"   ", nullptr, nullptr},
        {"", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<RecipientToken> token = tokenFromTypedText(QString::fromUtf8(c.typed), names);
        if (c.label == nullptr) {
            EXPECT_FALSE(token) << c.typed;
            continue;
        }
        ASSERT_TRUE(token) << c.typed;
        EXPECT_EQ(token->label, QString::fromUtf8(c.label)) << c.typed;
        EXPECT_EQ(token->phone, QString::fromUtf8(c.phone)) << c.typed;
        EXPECT_TRUE(token->contactId.isEmpty()) << c.typed;
    }
}

TEST_F(RecipientTokensTest, CompletionsAreTheMobileNumbersOfPeopleWhoseNamesHoldTheText) {
    const struct {
        const char* typed;
        QStringList offered;
    } cases[] = {
        // Pedro's e-mail holds "ana" but his name does not.
        {"ana", {"Ana Pérez <+52 55 1234 5678>", "Juana  <5511110000>", "Juana  <5522220000>"}},
        {" MANZ ", {"Luis Manzano <5598765432>"}},
        {"ruiz", {}},  // a home number only
        {"5598", {}},  // numbers are not searched as names
        {"  ", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(completionsFor(QString::fromUtf8(c.typed), &book), c.offered) << c.typed;
    EXPECT_TRUE(completionsFor("ana", nullptr).isEmpty());

    // A completion chosen becomes the token of that person's number.
    const std::optional<RecipientToken> chosen = tokenFromTypedText(completionsFor("juana", &book)[1], names);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->label, "Juana");
    EXPECT_EQ(chosen->phone, "5522220000");
}

TEST_F(RecipientTokensTest, NumbersTheRegionalRulesMakeOneAreSentToOnce) {
    const std::vector<RecipientToken> tokens = {
        {"Ana", "5512345678", {}},
        {"Ana", "+52 55 1234 5678", "1"},  // the national number with the country code the pattern removes
        {"Ana", "525512345678", {}},
        {"Nadie", "", {}},             // no number: nothing to send
        {"Luis", "55 9876 5432", {}},  // blanks never reach a PDU
        {"Luis", "5598765432", {}},
        {"Servicio", "*111#", {}},
    };
    auto recorder = std::make_shared<logtest::RecordingLogger>();
    LCLog::addLogger(recorder);
    EXPECT_EQ(distinctRecipients(tokens, names), QStringList({"5512345678", "5598765432", "*111#"}));
    LCLog::flushLog();
    EXPECT_EQ(recorder->countContaining("Duplicated phone discarding..."), 3u);

    // Without the regional pattern only the same digits fold.
    const PhoneDisplayNames plain(&book, std::nullopt, std::nullopt);
    EXPECT_EQ(distinctRecipients(tokens, plain),
              QStringList({"5512345678", "+525512345678", "525512345678", "5598765432", "*111#"}));
}

TEST_F(RecipientTokensTest, PickedPeopleGiveATokenPerChosenNumber) {
    platform::Person juana = book.people()[1];
    platform::Person nameless = person("", "", {mobile(" 5566660000 ")});
    nameless.id = "77";
    const std::vector<RecipientToken> tokens =
        tokensForContacts({{juana, {"5522220000"}}, withMobileNumbers(nameless)}, "Sin nombre");
    const std::vector<RecipientToken> expected = {{"Juana", "5522220000", juana.id},
                                                  {"Sin nombre", "5566660000", "77"}};
    EXPECT_EQ(tokens, expected);
    EXPECT_EQ(withMobileNumbers(juana).phones, QStringList({"5511110000", "5522220000"}));
    EXPECT_TRUE(withMobileNumbers(book.people()[3]).phones.isEmpty()) << "home numbers are not picked";
}

TEST_F(RecipientTokensTest, AChangedPersonRelabelsTheTokensOfTheirMobileNumber) {
    std::vector<RecipientToken> tokens = {{"5512345678", "55 1234 5678", {}},
                                          {"Ana Pérez", "+52 55 1234 5678", "1"},
                                          {"5500000000", "5500000000", {}}};
    platform::Person ana = book.people()[0];
    ana.phones = {home("5500000000"), mobile("5512345678")};
    ana.lastName = "Pérez Soto";

    EXPECT_TRUE(relabelTokens(tokens, {ana}));
    EXPECT_EQ(tokens[0].label, "Ana Pérez Soto") << "equal without blanks";
    EXPECT_EQ(tokens[1].label, "Ana Pérez") << "another way of writing the number is left alone";
    EXPECT_EQ(tokens[2].label, "5500000000") << "a home number never names";
    EXPECT_FALSE(relabelTokens(tokens, {ana})) << "already labelled";
}

TEST_F(RecipientTokensTest, DraftsKeepTheTokensAndNameTheirRecipients) {
    const std::vector<RecipientToken> tokens = {{"Ana", "5512345678", "1"}, {"5590000000", "5590000000", {}}};
    const QVariantList stored = tokensAsVariants(tokens);
    EXPECT_EQ(tokensFromVariants(stored), tokens);
    EXPECT_EQ(stored[0].toMap().value("contactId"), "1");

    // Older drafts may hold the number only; an entry with neither is dropped.
    const QVariantList older = {QVariantMap{{"phone", "5598765432"}}, QVariantMap{{"label", ""}}};
    const std::vector<RecipientToken> expected = {{"5598765432", "5598765432", {}}};
    EXPECT_EQ(tokensFromVariants(older), expected);

    PNShortMessage draft;
    draft.status = MessageStatus::Draft;
    draft.draftRecipients = stored;
    EXPECT_EQ(names.prettyPhone(draft), "Ana Pérez,5590000000");
}

}  // namespace
