// One contract for every address book: the in-memory book, the book over
// Evolution Data Server and the same book loaded from its plugin at first use
// (in a private session; skipped, with the reason, where the service cannot
// start). Then what only the service's book does:
// changes made by another program, a service that goes away and comes back,
// and one that hangs while the book tries to open again.

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <memory>

#include "EdsPrivateSession.h"
#include "platform/addressbook/AddressBookOnFirstUse.h"
#include "platform/addressbook/EdsAddressBook.h"
#include "platform/addressbook/LibebookSupport.h"
#include "platform/addressbook/InMemoryAddressBook.h"
#include "platform/plugins/PluginLibrary.h"
#include "platform/scheduler/FakeScheduler.h"

// Under the sanitizers, leaks are traced through GLib, which keeps no frame
// pointers, so that the suppressions of the service's own leaks match.
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

namespace {

using platform::AddressBook;
using platform::EdsAddressBook;
using platform::Person;

// The longest wait for the service to answer or to send a notice.
constexpr int kServiceAnswerMs = 10000;

Person person(const QString& first, const QString& last, std::vector<platform::LabelledValue> phones,
              const QString& email = {}) {
    Person p;
    p.firstName = first;
    p.lastName = last;
    p.phones = std::move(phones);
    p.email = email;
    return p;
}

QStringList idsOf(const std::vector<Person>& people) {
    QStringList ids;
    for (const Person& p : people) ids << p.id;
    return ids;
}

Person withId(const std::vector<Person>& people, const QString& id) {
    for (const Person& p : people) {
        if (p.id == id) return p;
    }
    return {};
}

// Whether `changed` named the id, waiting for the service's notice if need be.
bool signalledChangeOf(QSignalSpy& spy, const QString& id) {
    for (int seen = 0;;) {
        for (; seen < spy.size(); ++seen) {
            if (spy.at(seen).at(0).toStringList().contains(id)) return true;
        }
        if (!spy.wait(kServiceAnswerMs)) return false;
    }
}

template <typename Condition>
bool becomes(Condition condition, QSignalSpy& spy) {
    while (!condition()) {
        if (!spy.wait(kServiceAnswerMs)) return condition();
    }
    return true;
}

// A book of the service, made by `make`, or the reason there is none.
template <typename Book = EdsAddressBook, typename Make>
std::unique_ptr<Book> openServiceBook(QString* missing, Make make) {
    *missing = EdsPrivateSession::instance().missing();
    if (!missing->isEmpty()) return nullptr;
    std::unique_ptr<Book> book = make();
    if (!book->isAvailable()) {
        *missing = QStringLiteral("the address-book service did not open in the private session");
        return nullptr;
    }
    // Cases may share the session: each starts from an empty book.
    for (const Person& p : book->people()) book->remove(p.id);
    return book;
}

class AddressBookContract : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        if (QString::fromLatin1(GetParam()) == QLatin1String("memory")) {
            book = std::make_unique<platform::InMemoryAddressBook>();
            return;
        }
        QString missing;
        if (QString::fromLatin1(GetParam()) == QLatin1String("plugin")) {
            book = openServiceBook<AddressBook>(&missing, [this] {
                return std::make_unique<platform::AddressBookOnFirstUse>(scheduler, platform::pluginsFolder(),
                                                                         nullptr);
            });
        } else {
            book = openServiceBook(&missing, [this] { return std::make_unique<EdsAddressBook>(scheduler); });
        }
        if (!book) GTEST_SKIP() << missing.toStdString();
    }

    platform::FakeScheduler scheduler;
    std::unique_ptr<AddressBook> book;
};

TEST_P(AddressBookContract, AddsFindsChangesAndRemovesPeopleSignallingEachChange) {
    ASSERT_TRUE(book->isAvailable());
    QSignalSpy spy(book.get(), &AddressBook::changed);
    Person jose = person("José", "Núñez",
                         {{platform::kMobilePhoneLabel, "+52 55 1234 5678"},
                          {platform::kHomePhoneLabel, "55 5000 1111"},
                          {"work", "55 5999 0000"},
                          {platform::kMobilePhoneLabel, "+52 55 8888 7777"}},
                         "jose@example.com");
    jose.id = book->add(jose);
    ASSERT_FALSE(jose.id.isEmpty());
    EXPECT_TRUE(signalledChangeOf(spy, jose.id));

    Person company = person("Recepción", "", {{platform::kMobilePhoneLabel, "1130001111"}});
    company.isOrganisation = true;
    company.organisation = "Ñandú S.A.";
    company.id = book->add(company);
    ASSERT_FALSE(company.id.isEmpty());
    EXPECT_NE(company.id, jose.id);
    EXPECT_TRUE(signalledChangeOf(spy, company.id));

    // Read back as written: names, company flag, labelled phones in order, e-mail.
    EXPECT_EQ(withId(book->people(), jose.id), jose);
    EXPECT_EQ(withId(book->people(), company.id), company);

    const struct {
        const char* text;
        QStringList expected;
    } searches[] = {
        {"", {jose.id, company.id}}, {"nunez", {jose.id}},
        {"NANDU", {company.id}},                           // the organisation, without its accent
        {"recepcion", {company.id}}, {"5999", {jose.id}},  // a phone that is neither mobile nor home
        {"example.COM", {jose.id}},  {"nadie", {}},
        // Typed as digits, a phone is found whatever blanks and separators the book keeps.
        {"551234", {jose.id}},       {"55-5000-11", {jose.id}}, {"(113) 000", {company.id}},
        {"5512349", {}},
    };
    for (const auto& c : searches) {
        QStringList found = idsOf(book->search(QString::fromUtf8(c.text)));
        found.sort();
        QStringList expected = c.expected;
        expected.sort();
        EXPECT_EQ(found, expected) << c.text;
    }

    spy.clear();
    jose.lastName = "Gómez";
    jose.phones[0].value = "+52 55 0000 0000";
    jose.email.clear();
    ASSERT_TRUE(book->change(jose));
    EXPECT_TRUE(signalledChangeOf(spy, jose.id));
    EXPECT_EQ(withId(book->people(), jose.id), jose);
    EXPECT_EQ(idsOf(book->search("gomez")), QStringList{jose.id});
    EXPECT_TRUE(book->search("nunez").empty());

    Person stranger = jose;
    stranger.id = "no-such-person";
    EXPECT_FALSE(book->change(stranger));
    stranger.id.clear();
    EXPECT_FALSE(book->change(stranger));
    EXPECT_FALSE(book->remove("no-such-person"));
    EXPECT_FALSE(book->remove(""));

    spy.clear();
    ASSERT_TRUE(book->remove(jose.id));
    EXPECT_TRUE(signalledChangeOf(spy, jose.id));
    EXPECT_EQ(idsOf(book->people()), QStringList{company.id});
}

INSTANTIATE_TEST_SUITE_P(EveryBook, AddressBookContract, ::testing::Values("memory", "eds", "plugin"),
                         [](const ::testing::TestParamInfo<const char*>& param) {
                             return std::string(param.param);
                         });

class EdsAddressBookService : public ::testing::Test {
  protected:
    void SetUp() override {
        QString missing;
        book = openServiceBook(&missing, [this] { return std::make_unique<EdsAddressBook>(scheduler); });
        if (!book) GTEST_SKIP() << missing.toStdString();
    }

    platform::FakeScheduler scheduler;
    std::unique_ptr<EdsAddressBook> book;
};

TEST_F(EdsAddressBookService, ChangesMadeByAnotherProgramAreSignalledAndKept) {
    EdsAddressBook other(scheduler);
    ASSERT_TRUE(other.isAvailable());
    QSignalSpy spy(book.get(), &AddressBook::changed);

    const QString id = other.add(person("Ana", "Pérez", {{platform::kMobilePhoneLabel, "5587654321"}}));
    ASSERT_TRUE(signalledChangeOf(spy, id));
    EXPECT_EQ(withId(book->people(), id).firstName, "Ana");

    Person ana = withId(other.people(), id);
    ana.firstName = "Ana María";
    ASSERT_TRUE(other.change(ana));
    EXPECT_TRUE(becomes([&] { return withId(book->people(), id).firstName == "Ana María"; }, spy));

    ASSERT_TRUE(other.remove(id));
    EXPECT_TRUE(becomes([&] { return book->people().empty(); }, spy));
}

// The name a card is filed under, as the service keeps it; empty when the
// card cannot be read.
QString filedNameKept(const QString& id) {
    GError* error = nullptr;
    ESourceRegistry* registry = e_source_registry_new_sync(nullptr, &error);
    if (!registry) {
        g_clear_error(&error);
        return {};
    }
    ESource* source = e_source_registry_ref_default_address_book(registry);
    EClient* client = source ? e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error) : nullptr;
    EContact* contact = nullptr;
    if (client)
        e_book_client_get_contact_sync(E_BOOK_CLIENT(client), id.toUtf8().constData(), &contact, nullptr, &error);
    QString filed;
    if (contact) filed = QString::fromUtf8(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_FILE_AS)));
    g_clear_error(&error);
    if (contact) g_object_unref(contact);
    if (client) g_object_unref(client);
    if (source) g_object_unref(source);
    g_object_unref(registry);
    return filed;
}

TEST_F(EdsAddressBookService, APersonIsFiledUnderLastThenFirstName) {
    Person company = person("", "", {});
    company.isOrganisation = true;
    company.organisation = "Ñandú S.A.";
    const struct {
        Person added;
        const char* filed;
    } cases[] = {
        {person("José", "Núñez Ávila", {}), "Núñez Ávila, José"},
        {person("María José", "de la Cruz", {}), "de la Cruz, María José"},
        {person("Ana", "", {}), "Ana"},
        {person("", "Pérez", {}), "Pérez"},
        {company, "Ñandú S.A."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filed);
        const QString id = book->add(c.added);
        ASSERT_FALSE(id.isEmpty());
        EXPECT_EQ(filedNameKept(id), QString::fromUtf8(c.filed));
    }

    // A changed name files anew.
    Person jose = person("José", "Núñez Ávila", {});
    jose.id = book->add(jose);
    jose.lastName = "Gómez Ruiz";
    ASSERT_TRUE(book->change(jose));
    EXPECT_EQ(filedNameKept(jose.id), "Gómez Ruiz, José");
}

TEST_F(EdsAddressBookService, AServiceThatGoesAwayLeavesTheBookUnavailableUntilItComesBack) {
    QSignalSpy spy(book.get(), &AddressBook::changed);
    const QString id = book->add(person("Luz", "Díaz", {{platform::kMobilePhoneLabel, "123456"}}));
    ASSERT_TRUE(signalledChangeOf(spy, id));

    spy.clear();
    EdsPrivateSession::instance().endService();
    ASSERT_TRUE(becomes([&] { return !book->isAvailable(); }, spy));
    EXPECT_TRUE(signalledChangeOf(spy, id));  // the window learns that its people are gone
    EXPECT_TRUE(book->people().empty());
    EXPECT_TRUE(book->search("").empty());
    EXPECT_TRUE(book->add(person("Otro", "", {{platform::kMobilePhoneLabel, "1"}})).isEmpty());
    EXPECT_FALSE(book->remove(id));

    // The next try opens it again (the bus starts the service anew) and says so.
    spy.clear();
    scheduler.advance(EdsAddressBook::kReopenInterval);
    ASSERT_TRUE(becomes([&] { return book->isAvailable(); }, spy));
    EXPECT_EQ(idsOf(book->people()), QStringList{id});
    EXPECT_TRUE(signalledChangeOf(spy, id));
}

// A try to open the book again waited on the main thread for a service that
// did not answer, the bus's time-out for each call: every window of the
// application stayed unpainted meanwhile (a contact editor black for about a
// minute). The try now waits for nothing, and is answered once the service
// answers.
TEST_F(EdsAddressBookService, ATryToOpenAgainWaitsForNoServiceThatHangs) {
    QSignalSpy spy(book.get(), &AddressBook::changed);
    EdsPrivateSession& session = EdsPrivateSession::instance();
    session.endFactory();
    ASSERT_TRUE(becomes([&] { return !book->isAvailable(); }, spy)) << "the factory's end is noticed";
    session.holdRegistry(true);

    // The try asks the registry, which hangs: waited for here, the registry
    // would still be held when the wait ended (at the bus's time-out, a failed try).
    scheduler.advance(EdsAddressBook::kReopenInterval);
    session.holdRegistry(false);
    spy.clear();
    EXPECT_TRUE(becomes([&] { return book->isAvailable(); }, spy))
        << "the try goes on once the registry answers, with no further try";
    // A try that does not end keeps the next ones from starting another.
    scheduler.advance(EdsAddressBook::kReopenInterval);
    EXPECT_TRUE(book->isAvailable());
}

}  // namespace
