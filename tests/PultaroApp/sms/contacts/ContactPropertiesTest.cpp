// A person's flat properties (the company card's first name, the first
// mobile read and replaced), the editor's cells and accept rule, the mail
// address of the selected people, the removal question and where a search
// shows in a cell.

#include <gtest/gtest.h>

#include "PultaroApp/sms/contacts/ContactActions.h"
#include "PultaroApp/sms/contacts/ContactForm.h"
#include "PultaroApp/sms/contacts/PNContact.h"
#include "PultaroApp/sms/contacts/SearchMatch.h"

namespace {

using pn::sms::ContactForm;
using pn::sms::PNContact;
using platform::LabelledValue;
using platform::Person;

const QString kMobile = platform::kMobilePhoneLabel;
const QString kHome = platform::kHomePhoneLabel;
const QString kWork = QStringLiteral("work");

Person person(const QString& first, const QString& last, std::vector<LabelledValue> phones = {},
              const QString& email = {}) {
    Person made;
    made.firstName = first;
    made.lastName = last;
    made.phones = std::move(phones);
    made.email = email;
    return made;
}

Person company(const QString& organisation, const QString& contactFirstName) {
    Person made = person(contactFirstName, {});
    made.isOrganisation = true;
    made.organisation = organisation;
    return made;
}

TEST(PNContact, NamesReadTheCompanyNameForACompanyCardAndWriteItBack) {
    const struct {
        const char* what;
        Person person;
        const char* firstName;
        const char* fullName;
    } cases[] = {
        {"a person", person("Ana", "Pérez"), "Ana", "Ana Pérez"},
        {"no last name", person("Ana", ""), "Ana", "Ana"},
        {"no first name", person("", "Pérez"), "", "Pérez"},
        {"nothing", person("", ""), "", ""},
        {"a company card", company("Ferretería Sol", "Luis"), "Ferretería Sol", "Ferretería Sol"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PNContact contact(c.person);
        EXPECT_EQ(contact.firstName(), QString::fromUtf8(c.firstName));
        EXPECT_EQ(contact.fullName(), QString::fromUtf8(c.fullName));
    }

    PNContact card(company("Ferretería Sol", "Luis"));
    card.setFirstName("Ferretería Luna");
    EXPECT_EQ(card.person().organisation, "Ferretería Luna");
    EXPECT_EQ(card.person().firstName, "Luis") << "the card's own first name stays";
    PNContact someone(person("Ana", "Pérez"));
    someone.setFirstName("Anabel");
    EXPECT_EQ(someone.person().firstName, "Anabel");
    EXPECT_TRUE(someone.person().organisation.isEmpty());
}

TEST(PNContact, PhonesReadTheFirstOfTheirLabelAndWritingReplacesOnlyThatOne) {
    const struct {
        const char* what;
        std::vector<LabelledValue> phones;
        const char* mobile;
        std::vector<LabelledValue> afterWriting;  // "5599" written as the mobile phone
    } cases[] = {
        {"none", {}, "", {{kMobile, "5599"}}},
        {"only a landline", {{kHome, "4411"}}, "", {{kHome, "4411"}, {kMobile, "5599"}}},
        {"two mobiles",
         {{kWork, "3300"}, {kMobile, "5511"}, {kMobile, "5522"}},
         "5511",
         {{kWork, "3300"}, {kMobile, "5599"}, {kMobile, "5522"}}},
        // Labels compare exactly: "Mobile" is someone else's label.
        {"another case", {{"Mobile", "5533"}}, "", {{"Mobile", "5533"}, {kMobile, "5599"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PNContact contact(person("Ana", "", c.phones));
        EXPECT_EQ(contact.mobilePhone(), QString::fromLatin1(c.mobile));
        contact.setMobilePhone("5599");
        EXPECT_EQ(contact.person().phones, c.afterWriting);
        EXPECT_EQ(contact.mobilePhone(), "5599");
    }

    PNContact home(person("Ana", "", {{kMobile, "5511"}, {kHome, "4411"}, {kHome, "4422"}}));
    EXPECT_EQ(home.landlinePhone(), "4411");
    home.setLandlinePhone("4499");
    EXPECT_EQ(home.person().phones,
              (std::vector<LabelledValue>{{kMobile, "5511"}, {kHome, "4499"}, {kHome, "4422"}}));
}

TEST(PNContact, EmailIsThePrimaryAddress) {
    PNContact contact(person("Ana", ""));
    EXPECT_FALSE(contact.hasEmail());
    contact.setEmail("ana@example.com");
    EXPECT_TRUE(contact.hasEmail());
    EXPECT_EQ(contact.person().email, "ana@example.com");
}

TEST(ContactForm, AcceptNeedsAFirstNameAndAMobileNumber) {
    const struct {
        ContactForm form;
        bool accepted;
    } cases[] = {
        {{"Ana", "", "5512345678", ""}, true},
        {{"Ana", "Pérez", "5512345678", "ana@example.com"}, true},
        {{"", "Pérez", "5512345678", "ana@example.com"}, false},
        {{"Ana", "Pérez", "", "ana@example.com"}, false},
        {{"", "", "", ""}, false},
        {{"  ", "", "5512345678", ""}, false},
        {{"Ana", "", " \t", ""}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(("[" + c.form.firstName + "|" + c.form.mobilePhone + "]").toStdString());
        EXPECT_EQ(pn::sms::contactFormCanBeAccepted(c.form), c.accepted);
    }
}

TEST(ContactForm, CellsComeFromThePersonOrTheFoundValueAndGoBackIntoThePerson) {
    const Person ana = person("Ana", "Pérez", {{kHome, "4411"}, {kMobile, "5511"}, {kMobile, "5522"}}, "a@x.mx");
    EXPECT_EQ(pn::sms::contactFormOf(ana), (ContactForm{"Ana", "Pérez", "5511", "a@x.mx"}));
    EXPECT_EQ(pn::sms::contactFormOf(company("Sol", "Luis")), (ContactForm{"Sol", "", "", ""}));
    EXPECT_EQ(pn::sms::contactFormWithFoundValue("5512345678", pn::sms::FoundValueKind::Number),
              (ContactForm{"", "", "5512345678", ""}));
    EXPECT_EQ(pn::sms::contactFormWithFoundValue("ana@example.com", pn::sms::FoundValueKind::Email),
              (ContactForm{"", "", "", "ana@example.com"}));

    // Only the first mobile changes; the other phones and the id stay.
    Person stored = ana;
    stored.id = "7";
    const Person edited =
        pn::sms::personWithContactForm(stored, {" Anabel ", "Pérez Gil", "5599 ", "anabel@example.com"});
    EXPECT_EQ(edited.id, "7");
    EXPECT_EQ(edited.firstName, "Anabel");
    EXPECT_EQ(edited.lastName, "Pérez Gil");
    EXPECT_EQ(edited.phones, (std::vector<LabelledValue>{{kHome, "4411"}, {kMobile, "5599"}, {kMobile, "5522"}}));
    EXPECT_EQ(edited.email, "anabel@example.com");

    const Person card = pn::sms::personWithContactForm(company("Sol", "Luis"), {"Luna", "", "5511", ""});
    EXPECT_EQ(card.organisation, "Luna");
    EXPECT_EQ(card.firstName, "Luis");
}

TEST(ContactActions, MailGoesToTheSelectedPeoplesAddresses) {
    const struct {
        const char* what;
        std::vector<Person> people;
        const char* url;
    } cases[] = {
        {"nobody", {}, "mailto:"},
        {"one", {person("Ana", "", {}, "ana@example.com")}, "mailto:ana@example.com"},
        {"two and one without",
         {person("Ana", "", {}, "ana@example.com"), person("Luis", ""), person("Eva", "", {}, "eva@example.mx")},
         "mailto:ana@example.com,eva@example.mx"},
        {"nobody with one", {person("Luis", "")}, "mailto:"},
        // An address can't add a header or a body to the message.
        {"a header in an address", {person("X", "", {}, "x@example.com?bcc=spy@example.com")},
         "mailto:x@example.com%3Fbcc=spy@example.com"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QUrl url = pn::sms::mailtoPeople(c.people);
        EXPECT_EQ(url.toString(QUrl::FullyEncoded), QString::fromLatin1(c.url));
        EXPECT_TRUE(url.query().isEmpty());
    }
}

TEST(ContactActions, RemovingOnePersonNamesHimAndSeveralGetThePluralQuestion) {
    const auto localize = [](const QString& key) {
        return key == "warnning.remove.contact.msg" ? QStringLiteral("Delete %1$@ %2$@?") : "«" + key + "»";
    };
    const struct {
        const char* what;
        std::vector<Person> people;
        const char* message;
    } cases[] = {
        {"a person", {person("Ana", "Pérez %1")}, "Delete Ana Pérez %1?"},
        {"a company card", {company("Sol", "Luis")}, "Delete Sol ?"},
        // Without a name: the mobile phone, else the e-mail address.
        {"no name",
         {person("", "", {{kHome, "4411"}, {kMobile, "5511"}}, "ana@example.com")},
         "Delete 5511 ?"},
        {"no name, no mobile",
         {person(" ", "", {{kHome, "4411"}}, "ana@example.com")},
         "Delete ana@example.com ?"},
        {"several", {person("Ana", "Pérez"), person("", "")}, "«warnning.remove.contacts.msg»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const pn::sms::RemovalQuestion question = pn::sms::removalQuestion(c.people, localize);
        EXPECT_EQ(question.title, "«warnning.remove.contact.title»");
        EXPECT_EQ(question.message, QString::fromUtf8(c.message));
    }
}

TEST(SearchMatch, MarksTheMatchInTheCellsOwnCharacters) {
    const struct {
        const char* text;
        const char* search;
        std::optional<pn::sms::TextRange> range;
    } cases[] = {
        {"Ana Pérez", "perez", pn::sms::TextRange{4, 5}},
        {"ANA", "ana", pn::sms::TextRange{0, 3}},
        {"Núñez", "NUN", pn::sms::TextRange{0, 3}},
        {"Ana Pérez", "", std::nullopt},
        {"Ana Pérez", "luis", std::nullopt},
        // An accent written as a mark of its own stays with its letter.
        {"Jose\u0301 Gil", "jose", pn::sms::TextRange{0, 5}},
        // One character that folds to two: the mark covers it whole.
        {"O\uFB01cina", "ofi", pn::sms::TextRange{0, 2}},
        {"5512345678", "234", pn::sms::TextRange{3, 3}},
        // The search field's outer blanks are not searched.
        {"Ana Pérez", " pérez ", pn::sms::TextRange{4, 5}},
        {"Ana Pérez", "  ", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.search);
        EXPECT_EQ(pn::sms::firstSearchMatch(QString::fromUtf8(c.text), QString::fromUtf8(c.search)), c.range);
    }
}

// The name cells mark a search of the full name across both, as the search found it.
TEST(SearchMatch, AFullNameMatchIsMarkedInBothNameCells) {
    using pn::sms::TextRange;
    const struct {
        const char* first;
        const char* last;
        const char* search;
        pn::sms::NameCellMatches marks;
    } cases[] = {
        {"José", "Núñez", "jose nu", {TextRange{0, 4}, TextRange{0, 2}}},
        {"José", "Núñez", "e n", {TextRange{3, 1}, TextRange{0, 1}}},
        {"José", "Núñez", "jose ", {TextRange{0, 4}, std::nullopt}},  // the search is trimmed
        // A cell's own match goes first.
        {"Ana", "Anaya", "ana", {TextRange{0, 3}, TextRange{0, 3}}},
        {"Ana", "Pérez", "pérez", {std::nullopt, TextRange{0, 5}}},
        {"Ana", "Pérez", "luis", {}},
        {"", "Pérez", "rez", {std::nullopt, TextRange{2, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " " + c.last + " / " + c.search);
        EXPECT_EQ(pn::sms::nameCellsSearchMatch(QString::fromUtf8(c.first), QString::fromUtf8(c.last),
                                                QString::fromUtf8(c.search)),
                  c.marks);
    }
}

}  // namespace
