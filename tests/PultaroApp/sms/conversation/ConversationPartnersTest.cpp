// Conversation partners: the numbers of one line, however they are written,
// are one partner, named after every address-book person with a name and
// that number among their phones; a sender that gave a name is a partner of
// its own; a partner's messages are found with bound values, so a name with a
// quote works; drafts and failed messages make no partner.

#include <gtest/gtest.h>

#include <QStringList>
#include <QTimeZone>

#include "PultaroApp/sms/conversation/ConversationPartners.h"
#include "PultaroApp/sms/store/ReceivedMessage.h"
#include "PultaroApp/sms/store/ShortMessageStore.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/objectstore/Database.h"

namespace {

using namespace pn::sms;

std::unique_ptr<ShortMessageStore> memoryStore() {
    return ShortMessageStore::open(QString::fromUtf8(objectstore::kInMemoryPath.data()));
}

platform::Person person(const QString& first, const QString& last, const QString& mobile,
                        const QString& landline = {}) {
    platform::Person p;
    p.firstName = first;
    p.lastName = last;
    if (!mobile.isEmpty()) p.phones.push_back({platform::kMobilePhoneLabel, mobile});
    if (!landline.isEmpty()) p.phones.push_back({platform::kHomePhoneLabel, landline});
    return p;
}

QStringList normalizedPhones(const std::vector<PNSMSContact>& partners) {
    QStringList phones;
    for (const PNSMSContact& partner : partners) phones << partner.normalizedPhone;
    return phones;
}

QStringList textsOf(const std::vector<PNShortMessage>& messages) {
    QStringList texts;
    for (const PNShortMessage& message : messages) texts << message.text;
    return texts;
}

TEST(ConversationPartnersTest, NumbersWithAndWithoutTheZonesCodeAreOnePartner) {
    const struct {
        const char* countryCode;
        QStringList storedPhones;
        QStringList partners;
    } cases[] = {
        {"34", {"+34600111222", "600111222", "34600111222"}, {"600111222"}},
        {"52", {"+525512345678", "525512345678", "5512345678"}, {"5512345678"}},
        // Another country's number is not the zone's: it keeps its code and stays apart.
        {"52", {"+34600111222", "5512345678", "+525512345678"}, {"+34600111222", "5512345678"}},
        {"+52", {"+525512345678", "5512345678"}, {"5512345678"}},
        // Blanks and dashes around the number do not make another partner.
        {"34", {"600111222-", "600111222"}, {"600111222"}},
        // Senders named by letters have no number, whatever digits they hold: each is apart.
        {"52", {"Telcel2", "Promo2", "2"}, {"", "", "2"}},
    };
    for (const auto& c : cases) {
        const auto store = memoryStore();
        for (const QString& phone : c.storedPhones) ASSERT_TRUE(store->createOutgoingMessage(phone, "hola", false));
        const ConversationPartners finder(nullptr, QString::fromLatin1(c.countryCode));
        EXPECT_EQ(normalizedPhones(finder.allPartners(*store)), c.partners)
            << c.countryCode << " " << c.storedPhones.join(u',').toStdString();
    }
}

// One line reaches the user written in several ways (Mexico's old "1"
// after +52, Argentina's "9" after +54 or its national form): one partner,
// named once, found by the rule that names senders; an answer goes to the
// number the partner wrote from last.
TEST(ConversationPartnersTest, TheNumbersOfOneLineAreOnePartnerNamedOnce) {
    const struct {
        const char* countryCode;
        const char* bookMobile;
        QStringList senders;  // in the order their messages came
        const char* normalized;
    } cases[] = {
        {"52", "+52 1 55 1234 5671", {"+525512345671", "+5215512345671"}, "5512345671"},
        {"52", "(55) 1234-5671", {"+5215512345671", "5512345671", "+525512345671"}, "5512345671"},
        {"54", "011 15 3456-7890", {"+5491134567890", "1134567890"}, "1134567890"},
        {"54", "+54 9 11 3456 7890", {"1134567890", "+541134567890", "01115 3456 7890"}, "1134567890"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.countryCode) + " " + c.senders.join(u',').toStdString());
        platform::InMemoryAddressBook book;
        book.add(person("Lucía", "Pérez", QString::fromUtf8(c.bookMobile)));
        const auto store = memoryStore();
        QStringList texts;
        for (qsizetype i = 0; i < c.senders.size(); ++i) {
            DecodedPdu message;
            message.kind = DecodedPdu::Kind::Deliver;
            message.sender = {kNumberTypeNational, 1, c.senders[i]};
            message.text = QStringLiteral("mensaje %1").arg(i);
            message.timeStamp = QDateTime::fromSecsSinceEpoch(1'700'000'000 + i * 60, QTimeZone::utc());
            ASSERT_TRUE(store->insertReceived(message, QString::number(i)));
            texts << message.text;
        }
        const ConversationPartners finder(&book, QString::fromLatin1(c.countryCode));

        const std::vector<PNSMSContact> partners = finder.allPartners(*store);
        ASSERT_EQ(partners.size(), 1u);
        EXPECT_EQ(partners[0].normalizedPhone, QString::fromLatin1(c.normalized));
        EXPECT_EQ(partners[0].displayName, QStringLiteral("Lucía Pérez"));
        EXPECT_EQ(textsOf(finder.messagesOf(partners[0], *store)), texts);
        EXPECT_EQ(finder.unreadFlags(partners, *store), std::vector<bool>{true});
        EXPECT_EQ(finder.answerPhone(partners[0], *store), phoneWithoutBlanks(c.senders.last()));
    }
}

// A sender that gave a name (an alphanumeric address) is a partner of its
// own, shown as it named itself, even when it spells the operator's number
// or someone's in the book; nothing can be answered to it.
TEST(ConversationPartnersTest, ASenderThatGaveANameIsAPartnerOfItsOwnWithNoAnswer) {
    const auto store = memoryStore();
    auto receive = [&store](const QString& sender, int type, const QString& text) {
        DecodedPdu message;
        message.kind = DecodedPdu::Kind::Deliver;
        message.sender = {type, 1, sender};
        message.text = text;
        message.timeStamp = QDateTime::currentDateTimeUtc();
        return store->insertReceived(message, text);
    };
    const auto balance = receive("333", kNumberTypeNational, "su saldo");
    ASSERT_TRUE(balance);
    ASSERT_TRUE(receive("333", kNumberTypeAlphanumeric, "gane un premio"));
    ASSERT_TRUE(receive("Promo", kNumberTypeAlphanumeric, "oferta"));
    ASSERT_TRUE(store->createOutgoingMessage("333", "SALDO", false));
    platform::InMemoryAddressBook book;
    book.add(person("Operador", "", "333"));
    const ConversationPartners finder(&book, "52");

    const std::vector<PNSMSContact> partners = finder.allPartners(*store);
    ASSERT_EQ(partners.size(), 3u);
    EXPECT_EQ(partners[0], (PNSMSContact{"", "333", {"333"}, true}));
    EXPECT_EQ(partners[1], (PNSMSContact{"", "Promo", {"Promo"}, true}));
    EXPECT_EQ(partners[2], (PNSMSContact{"333", "Operador", {"333"}}));
    EXPECT_EQ(textsOf(finder.messagesOf(partners[0], *store)), QStringList{"gane un premio"});
    EXPECT_EQ(textsOf(finder.messagesOf(partners[1], *store)), QStringList{"oferta"});
    EXPECT_EQ(textsOf(finder.messagesOf(partners[2], *store)), (QStringList{"su saldo", "SALDO"}));
    EXPECT_EQ(finder.answerPhone(partners[0], *store), QString());
    EXPECT_EQ(finder.answerPhone(partners[2], *store), "333");

    EXPECT_EQ(finder.unreadFlags(partners, *store), (std::vector<bool>{true, true, true}));
    ASSERT_TRUE(store->setRead(balance->id, true));
    EXPECT_EQ(finder.unreadFlags(partners, *store), (std::vector<bool>{true, true, false}))
        << "the operator's message read leaves the name's unread";
}

TEST(ConversationPartnersTest, DraftsFailedMessagesAndFragmentsMakeNoPartner) {
    const auto store = memoryStore();
    ASSERT_TRUE(store->createDraftMessage({QVariantMap{{"phone", "600000001"}}}, "borrador", false));
    const auto failed = store->createOutgoingMessage("600000002", "fallido", false);
    ASSERT_TRUE(failed && store->setStatus(failed->id, MessageStatus::Failed));
    const auto fragment = store->createOutgoingMessage("600000003", "parte", false);
    ASSERT_TRUE(fragment && store->setStatus(fragment->id, MessageStatus::Fragment));
    ASSERT_TRUE(store->createOutgoingMessage("600000004", "en cola", false));

    const ConversationPartners finder(nullptr, "34");
    EXPECT_EQ(normalizedPhones(finder.allPartners(*store)), QStringList{"600000004"});
}

TEST(ConversationPartnersTest, PartnersAreNamedAfterEveryPersonWithThatNumber) {
    platform::InMemoryAddressBook book;
    book.add(person("Ana", "López", "+34 600 111 222"));
    book.add(person("Seán", "O'Brien", "600333444"));
    book.add(person("Carlos", "Díaz", "34600555666"));
    book.add(person("Dora", "Ruiz", "+34600555666"));
    book.add(person("Eva", "", "600777888"));
    book.add(person("Fijo", "Casa", "", "600999000"));  // any phone names, a landline too
    book.add(person("Gil", "Paz", "(600) 12-34-56", "600 222 333"));
    // People without a name (a SIM entry whose name could not be read) name no one.
    book.add(person("", "", "600444555"));
    book.add(person(" ", "", "600777888"));
    const ConversationPartners finder(&book, "34");

    const struct {
        const char* stored;
        const char* normalized;
        const char* name;
    } cases[] = {
        {"600111222", "600111222", "Ana López"},
        {"+34600111222", "600111222", "Ana López"},
        {"34600111222", "600111222", "Ana López"},
        {"600333444", "600333444", "Seán O'Brien"},
        {"600555666", "600555666", "Carlos Díaz/Dora Ruiz"},
        {"600777888", "600777888", "Eva"},
        {"600999000", "600999000", "Fijo Casa"},
        {"600123456", "600123456", "Gil Paz"},     // written with separators in the book
        {"+34600222333", "600222333", "Gil Paz"},  // the second phone
        {"+52600111222", "+52600111222", "+52600111222"},
        {"600444555", "600444555", "600444555"},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromUtf8(c.stored);
        EXPECT_EQ(finder.contactByPhone(stored),
                  (PNSMSContact{QString::fromUtf8(c.normalized), QString::fromUtf8(c.name), {stored}}))
            << c.stored;
    }
}

TEST(ConversationPartnersTest, APartnersMessagesAreFoundByEveryFormOfItsNumberOldestFirst) {
    platform::InMemoryAddressBook book;
    book.add(person("Seán", "O'Brien", "+52 55 1234 5678"));
    const auto store = memoryStore();
    ASSERT_TRUE(store->createOutgoingMessage("5512345678", "uno", false));
    ASSERT_TRUE(store->createOutgoingMessage("+525512345678", "dos", false));
    ASSERT_TRUE(store->createOutgoingMessage("525512345678", "tres", false));
    ASSERT_TRUE(store->createOutgoingMessage("+345512345678", "de otro país", false));
    ASSERT_TRUE(store->createOutgoingMessage("O'Brien's", "remitente con letras", false));
    ASSERT_TRUE(store->createDraftMessage({QVariantMap{{"phone", "5512345678"}}}, "borrador", false));
    const ConversationPartners finder(&book, "52");

    const std::vector<PNSMSContact> partners = finder.allPartners(*store);
    ASSERT_EQ(partners.size(), 3u);
    const PNSMSContact& sean = partners[2];
    EXPECT_EQ(sean, (PNSMSContact{"5512345678", "Seán O'Brien", {"+525512345678", "525512345678", "5512345678"}}));
    EXPECT_EQ(textsOf(finder.messagesOf(sean, *store)), (QStringList{"uno", "dos", "tres"}));

    // Another country's number holds this one but is not it.
    EXPECT_EQ(textsOf(finder.messagesOf(partners[1], *store)), QStringList{"de otro país"});
    // A sender named by letters has no number left: its name finds its messages.
    const PNSMSContact& letters = partners[0];
    EXPECT_EQ(letters, (PNSMSContact{"", "O'Brien's", {"O'Brien's"}}));
    EXPECT_EQ(textsOf(finder.messagesOf(letters, *store)), QStringList{"remitente con letras"});
}

TEST(ConversationPartnersTest, UnreadOnlyGivesTheReceivedMessagesNotYetRead) {
    const auto store = memoryStore();
    DecodedPdu first;
    first.kind = DecodedPdu::Kind::Deliver;
    first.sender = {kNumberTypeInternational, 1, "34600111222"};
    first.text = "leído";
    const auto read = store->insertReceived(first, "01");
    ASSERT_TRUE(read && store->setRead(read->id, true));
    DecodedPdu second = first;
    second.text = "sin leer";
    ASSERT_TRUE(store->insertReceived(second, "02"));
    ASSERT_TRUE(store->createOutgoingMessage("600111222", "respuesta", false));

    const ConversationPartners finder(nullptr, "34");
    const PNSMSContact partner = finder.contactByPhone("600111222");
    EXPECT_EQ(textsOf(finder.messagesOf(partner, *store, true)), QStringList{"sin leer"});
    EXPECT_EQ(textsOf(finder.messagesOf(partner, *store)), (QStringList{"leído", "sin leer", "respuesta"}));
}

}  // namespace
