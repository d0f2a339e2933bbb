/*
 * Keeps a copy of the service's people in people_: reads are answered from it, while changes go to
 * the service first and are copied once it accepts them. A Connection holds the GLib objects of
 * one opening. open() fills it with blocking calls in the constructor, a Reopening with a chain of
 * callbacks begun by a timer, and both finish in install(). From then on the view's signals pass
 * through the C callbacks to the service... methods, which update people_ and emit changed. A lost
 * backend drops the connection and starts the timer, which runs until a try succeeds.
 */
#include "platform/addressbook/EdsAddressBook.h"

#include <QAbstractEventDispatcher>
#include <QLoggingCategory>
#include <algorithm>

#include "platform/addressbook/LibebookSupport.h"
#include "platform/addressbook/PersonSearch.h"
#include "platform/addressbook/VCardPerson.h"

Q_LOGGING_CATEGORY(edsAddressBookLog, "pultaro.addressbook")

namespace platform {

namespace {

// Every card of the book.
const char kEveryone[] = "(contains \"x-evolution-any-field\" \"\")";
// Without Qt's GLib event loop, how often the backend's notices are fetched.
constexpr Duration kPumpInterval{100};
// Bounds one pump, so that a long run of ready events cannot hold the caller; what is left over
// waits for the next tick.
constexpr int kMostNoticesPerPump = 100;

QString cardOf(EContact* contact) {
    return takeGlibText(e_vcard_to_string(E_VCARD(contact), EVC_FORMAT_VCARD_30));
}

// Takes the error over: it is freed here, so a caller must not read its own pointer afterwards. A
// null error is allowed, as when there is no default address book and GLib set none.
QString takeErrorText(GError* error) {
    const QString text = error ? QString::fromUtf8(error->message) : QStringLiteral("unknown error");
    g_clear_error(&error);
    return text;
}

// The list and its contacts stay the view's, so each one is turned into a Person and nothing is
// freed here. `book` is the pointer startView() gave when it connected the signal.
void onObjectsAddedOrModified(EBookClientView*, const GSList* contacts, gpointer book) {
    std::vector<Person> people;
    for (const GSList* item = contacts; item; item = item->next)
        people.push_back(personFromVCard(cardOf(E_CONTACT(item->data))));
    static_cast<EdsAddressBook*>(book)->serviceAddedOrChanged(std::move(people));
}

void onObjectsRemoved(EBookClientView*, const GSList* uids, gpointer book) {
    QStringList ids;
    for (const GSList* item = uids; item; item = item->next)
        ids << QString::fromUtf8(static_cast<const char*>(item->data));
    static_cast<EdsAddressBook*>(book)->serviceRemoved(ids);
}

void onBackendDied(EClient*, gpointer book) { static_cast<EdsAddressBook*>(book)->serviceLost(); }

// Matching by class name also accepts dispatchers derived from the GLib one. With no dispatcher
// yet the answer is false, and the constructor then pumps the context itself.
bool qtRunsGlibLoop() {
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return dispatcher && dispatcher->inherits("QEventDispatcherGlib");
}

}  // namespace

// The open book: the registry, the client and its view, their notices
// delivered to `owner`.
struct EdsAddressBook::Connection {
    explicit Connection(EdsAddressBook* book) : owner(book) {}
    // Also runs for an opening that stopped halfway, so each pointer may still be null. The
    // handlers go first, in one call for all that carry `owner` as their data, so that stopping or
    // releasing the object can no longer call into the book.
    ~Connection() {
        if (view) {
            g_signal_handlers_disconnect_by_data(view, owner);
            e_book_client_view_stop(view, nullptr);
            g_object_unref(view);
        }
        if (client) {
            g_signal_handlers_disconnect_by_data(client, owner);
            g_object_unref(client);
        }
        if (registry) g_object_unref(registry);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    EdsAddressBook* owner;
    ESourceRegistry* registry = nullptr;
    EBookClient* client = nullptr;
    EBookClientView* view = nullptr;
};

// A try to open the book again, made of the service's calls one after the
// other, each answered on the main context: while a service that does not
// answer keeps it waiting (the bus's time-out, 25 s a call), the windows go
// on being painted and used. The try owns itself and ends at its last answer.
struct EdsAddressBook::Reopening {
    explicit Reopening(EdsAddressBook* book) : owner(book), connection(std::make_unique<Connection>(book)) {}
    ~Reopening() { g_object_unref(cancellable); }
    Reopening(const Reopening&) = delete;
    Reopening& operator=(const Reopening&) = delete;

    // Ends the try: the book (unless it went meanwhile) learns how it went.
    static void end(Reopening* reopening, const char* failure, GError* error) {
        // Takes over `error` and deletes the try, so callers return at once and touch nothing of
        // it afterwards. A null `failure` means success, or that the book is gone and there is
        // nobody to tell.
        if (EdsAddressBook* book = reopening->owner) {
            // Cleared before the book is told, so that it no longer points at a try about to be
            // deleted and the next tick may begin another.
            book->reopening_ = nullptr;
            if (failure) {
                book->reportFailure(failure, error);
            } else {
                book->reopened();
            }
        } else {
            g_clear_error(&error);
        }
        delete reopening;
    }
    static void registryMade(GObject*, GAsyncResult* result, gpointer data) {
        auto* reopening = static_cast<Reopening*>(data);
        GError* error = nullptr;
        ESourceRegistry* registry = e_source_registry_new_finish(result, &error);
        if (!registry) return end(reopening, "no source registry", error);
        // Stored before the owner is checked: if the book went meanwhile, deleting the try
        // releases the registry along with its connection. The later steps keep the same order.
        reopening->connection->registry = registry;
        if (!reopening->owner) return end(reopening, nullptr, nullptr);
        ESource* source = e_source_registry_ref_default_address_book(registry);
        if (!source) return end(reopening, "no default address book", nullptr);
        // The second argument is the same as in open(): the largest guint32, 4294967295, which
        // asks for no wait until the backend is connected.
        e_book_client_connect(source, static_cast<guint32>(-1), reopening->cancellable, clientConnected, reopening);
        g_object_unref(source);
    }
    static void clientConnected(GObject*, GAsyncResult* result, gpointer data) {
        auto* reopening = static_cast<Reopening*>(data);
        GError* error = nullptr;
        EClient* client = e_book_client_connect_finish(result, &error);
        if (!client) return end(reopening, "the address book does not open", error);
        reopening->connection->client = E_BOOK_CLIENT(client);
        if (!reopening->owner) return end(reopening, nullptr, nullptr);
        e_book_client_get_view(reopening->connection->client, kEveryone, reopening->cancellable, viewMade, reopening);
    }
    static void viewMade(GObject*, GAsyncResult* result, gpointer data) {
        auto* reopening = static_cast<Reopening*>(data);
        GError* error = nullptr;
        Connection& connection = *reopening->connection;
        if (!e_book_client_get_view_finish(connection.client, result, &connection.view, &error))
            return end(reopening, "no view of the address book", error);
        if (!reopening->owner) return end(reopening, nullptr, nullptr);
        // As in open(), the view starts before the contacts are read. Notices that come before the
        // read ends may touch people_, which install() then replaces as a whole.
        if (!reopening->owner->startView(connection, &error))
            return end(reopening, "the view of the address book does not start", error);
        e_book_client_get_contacts(connection.client, kEveryone, reopening->cancellable, contactsRead, reopening);
    }
    static void contactsRead(GObject*, GAsyncResult* result, gpointer data) {
        auto* reopening = static_cast<Reopening*>(data);
        GError* error = nullptr;
        GSList* contacts = nullptr;
        if (!e_book_client_get_contacts_finish(reopening->connection->client, result, &contacts, &error))
            return end(reopening, "the address book cannot be read", error);
        if (EdsAddressBook* book = reopening->owner) {
            // The connection moves into the book, so deleting the try in end() leaves it open.
            // install() also takes the list, which the other branch has to free itself.
            book->install(std::move(reopening->connection), contacts);
        } else {
            g_slist_free_full(contacts, g_object_unref);
        }
        end(reopening, nullptr, nullptr);
    }

    EdsAddressBook* owner;  // none once the book is gone
    GCancellable* cancellable = g_cancellable_new();
    std::unique_ptr<Connection> connection;
};

EdsAddressBook::EdsAddressBook(Scheduler& scheduler, QObject* parent)
    : AddressBook(parent), scheduler_(scheduler) {
    // The backend's notices come through GLib's main context, which Qt's
    // loop runs on Linux; elsewhere (Qt built without GLib) it is pumped.
    if (!qtRunsGlibLoop()) {
        // Each iteration is told not to block and returns false when nothing was ready, which ends
        // the loop early: with 3 events waiting, the fourth call stops it.
        pumpTimer_ = scheduler_.every(kPumpInterval, [] {
            for (int i = 0; i < kMostNoticesPerPump && g_main_context_iteration(nullptr, FALSE); ++i) {
            }
        });
    }
    // A failed first opening still leaves a usable object, unavailable and empty, that goes on
    // trying by timer.
    if (!open()) startReopening();
}

EdsAddressBook::~EdsAddressBook() {
    // Both timers go before the members do; the reopening one captures `this` and would otherwise
    // run on a destroyed book.
    scheduler_.cancel(reopenTimer_);
    scheduler_.cancel(pumpTimer_);
    // A try still under way ends with nothing to tell.
    if (reopening_) {
        reopening_->owner = nullptr;
        // Cancelling makes the pending call answer early with an error. That answer still arrives
        // through the main context, and end() then deletes the try without using the book.
        g_cancellable_cancel(reopening_->cancellable);
    }
}

bool EdsAddressBook::isAvailable() const { return connection_ != nullptr; }

void EdsAddressBook::reportFailure(const char* what, GError* error) const {
    // Warned once until the book opens again: the tries go on quietly.
    const QString why = takeErrorText(error);
    // The timer runs exactly while the book is waiting to reopen. The first failed opening comes
    // before startReopening() and so warns; failures of the timed tries go to debug.
    if (reopenTimer_) {
        qCDebug(edsAddressBookLog, "Address book: %s: %s", what, qPrintable(why));
    } else {
        qCWarning(edsAddressBookLog, "Address book: %s: %s", what, qPrintable(why));
    }
}

// Blocking twin of the Reopening chain, with the same steps in the same order; a new step belongs
// in both. Any early return destroys the local connection, which releases whatever was obtained so
// far.
bool EdsAddressBook::open() {
    auto connection = std::make_unique<Connection>(this);
    GError* error = nullptr;
    // Captures `error` by reference, so it reports what the latest call set, and null where that
    // call sets none.
    auto failed = [&](const char* what) {
        reportFailure(what, error);
        return false;
    };
    connection->registry = e_source_registry_new_sync(nullptr, &error);
    if (!connection->registry) return failed("no source registry");
    ESource* source = e_source_registry_ref_default_address_book(connection->registry);
    if (!source) return failed("no default address book");
    // No wait for a remote book to reach its server: its cached cards serve meanwhile.
    EClient* client = e_book_client_connect_sync(source, static_cast<guint32>(-1), nullptr, &error);
    g_object_unref(source);
    if (!client) return failed("the address book does not open");
    connection->client = E_BOOK_CLIENT(client);

    // The view is started before everyone is read, so that nothing done
    // meanwhile is missed: its notices, applied afterwards, repeat at worst.
    if (!e_book_client_get_view_sync(connection->client, kEveryone, &connection->view, nullptr, &error))
        return failed("no view of the address book");
    if (!startView(*connection, &error)) return failed("the view of the address book does not start");

    GSList* contacts = nullptr;
    if (!e_book_client_get_contacts_sync(connection->client, kEveryone, &contacts, nullptr, &error))
        return failed("the address book cannot be read");
    install(std::move(connection), contacts);
    return true;
}

// `*error` must be null on entry, since it alone decides the result. The handlers are connected
// before the start so that no early notice is lost.
bool EdsAddressBook::startView(Connection& connection, GError** error) {
    g_signal_connect(connection.view, "objects-added", G_CALLBACK(onObjectsAddedOrModified), this);
    g_signal_connect(connection.view, "objects-modified", G_CALLBACK(onObjectsAddedOrModified), this);
    g_signal_connect(connection.view, "objects-removed", G_CALLBACK(onObjectsRemoved), this);
    // Without the flag for initial notices, the view tells only of later changes; the people
    // already in the book come from the full read.
    e_book_client_view_set_flags(connection.view, E_BOOK_CLIENT_VIEW_FLAGS_NONE, error);
    // Skipped when setting the flags failed, because GLib does not allow a second error to be
    // written over one already set.
    if (!*error) e_book_client_view_start(connection.view, error);
    return !*error;
}

// Emits nothing itself: after a reopening, reopened() signals once the try has been cleared.
void EdsAddressBook::install(std::unique_ptr<Connection> connection, GSList* contacts) {
    std::vector<Person> people;
    for (GSList* item = contacts; item; item = item->next)
        people.push_back(personFromVCard(cardOf(E_CONTACT(item->data))));
    g_slist_free_full(contacts, g_object_unref);
    // Connected only now, so serviceLost() is reached for an installed book, while a failed
    // opening is reported by the step that failed.
    g_signal_connect(connection->client, "backend-died", G_CALLBACK(onBackendDied), this);
    people_ = std::move(people);
    connection_ = std::move(connection);
}

void EdsAddressBook::startReopening() {
    if (reopenTimer_) return;
    // The timer repeats until reopened() cancels it. If a try begun at 10000 is answered with a
    // failure at 35000, the ticks at 20000 and 30000 do nothing and the one at 40000 begins the
    // next.
    reopenTimer_ = scheduler_.every(kReopenInterval, [this] {
        // One try at a time: a service that answers slowly is not asked again meanwhile.
        if (reopening_) return;
        reopening_ = new Reopening(this);
        e_source_registry_new(reopening_->cancellable, Reopening::registryMade, reopening_);
    });
}

void EdsAddressBook::reopened() {
    if (!connection_) return;
    scheduler_.cancel(reopenTimer_);
    // Zero stands for no timer: it lets startReopening() work after another loss and makes
    // reportFailure() warn again.
    reopenTimer_ = 0;
    qCInfo(edsAddressBookLog, "Address book: open again");
    emit changed(ids());
}

void EdsAddressBook::serviceLost() {
    qCWarning(edsAddressBookLog, "Address book: the service went away");
    // The ids are copied before the people are cleared, and the signal comes after both, so that
    // listeners who ask again find the book unavailable and empty.
    const QStringList held = ids();
    connection_.reset();
    people_.clear();
    emit changed(held);
    startReopening();
}

// Replaces known people in place and appends the others, so applying a notice twice does no harm.
// With 1, 2, 3 held, a notice of 2 and 4 leaves 1, 2, 3, 4 and signals 2 and 4.
void EdsAddressBook::serviceAddedOrChanged(std::vector<Person> people) {
    QStringList concerned;
    for (Person& person : people) {
        // Taken before the person is moved from below.
        concerned << person.id;
        auto found =
            std::find_if(people_.begin(), people_.end(), [&](const Person& p) { return p.id == person.id; });
        if (found == people_.end()) {
            people_.push_back(std::move(person));
        } else {
            *found = std::move(person);
        }
    }
    if (!concerned.isEmpty()) emit changed(concerned);
}

void EdsAddressBook::serviceRemoved(const QStringList& ids) {
    std::erase_if(people_, [&](const Person& p) { return ids.contains(p.id); });
    // Signalled even when nobody was erased: after remove() the person is already gone from
    // people_, and this notice is what tells the listeners.
    if (!ids.isEmpty()) emit changed(ids);
}

QStringList EdsAddressBook::ids() const {
    QStringList all;
    for (const Person& person : people_) all << person.id;
    return all;
}

std::vector<Person> EdsAddressBook::search(const QString& text) const {
    return peopleContaining(people_, text);
}

// A change made here is kept at once, so that what is read next holds it; the
// view's notice of it follows and is what signals it.
QString EdsAddressBook::add(const Person& person) {
    if (!connection_) return {};
    const QString card = vcardWithPerson({}, person);
    EContact* contact = e_contact_new_from_vcard(card.toUtf8().constData());
    gchar* uid = nullptr;
    GError* error = nullptr;
    const bool added = e_book_client_add_contact_sync(connection_->client, contact,
                                                      E_BOOK_OPERATION_FLAG_NONE, &uid, nullptr, &error);
    g_object_unref(contact);
    if (!added) {
        qCWarning(edsAddressBookLog, "Address book: a person could not be added: %s",
                  qPrintable(takeErrorText(error)));
        return {};
    }
    // Read back from the card rather than copied from `person`, so the copy holds what the card
    // could express. Its id is then the one the service assigned.
    Person kept = personFromVCard(card);
    kept.id = takeGlibText(uid);
    // The id may already be held if the view's notice came first; a second entry would show the
    // person twice.
    if (std::none_of(people_.begin(), people_.end(), [&](const Person& p) { return p.id == kept.id; }))
        people_.push_back(kept);
    return kept.id;
}

bool EdsAddressBook::change(const Person& person) {
    if (!connection_ || person.id.isEmpty()) return false;
    EContact* existing = nullptr;
    GError* error = nullptr;
    if (!e_book_client_get_contact_sync(connection_->client, person.id.toUtf8().constData(), &existing,
                                        nullptr, &error)) {
        g_clear_error(&error);
        return false;
    }
    // The change is laid over the card the service holds now, not over the copy in people_, which
    // may lag behind another program's edit.
    const QString before = cardOf(existing);
    g_object_unref(existing);
    const QString after = vcardWithPerson(before, person);
    const Person kept = personFromVCard(after);
    // Both sides are compared as read from their cards. When they match, nothing is sent, so no
    // notice follows and changed is not emitted, yet the call counts as a success.
    if (kept == personFromVCard(before)) return true;
    EContact* contact = e_contact_new_from_vcard(after.toUtf8().constData());
    const bool changedThere = e_book_client_modify_contact_sync(connection_->client, contact,
                                                                E_BOOK_OPERATION_FLAG_NONE, nullptr, &error);
    g_object_unref(contact);
    if (!changedThere) {
        qCWarning(edsAddressBookLog, "Address book: a person could not be changed: %s",
                  qPrintable(takeErrorText(error)));
        return false;
    }
    auto found =
        std::find_if(people_.begin(), people_.end(), [&](const Person& p) { return p.id == kept.id; });
    // Someone not held here is not appended; the view's notice does that.
    if (found != people_.end()) *found = kept;
    return true;
}

bool EdsAddressBook::remove(const QString& id) {
    if (!connection_ || id.isEmpty()) return false;
    GError* error = nullptr;
    if (!e_book_client_remove_contact_by_uid_sync(connection_->client, id.toUtf8().constData(),
                                                  E_BOOK_OPERATION_FLAG_NONE, nullptr, &error)) {
        g_clear_error(&error);
        return false;
    }
    // Erased only after the service agreed, so a refused removal leaves the copy as it was.
    std::erase_if(people_, [&](const Person& p) { return p.id == id; });
    return true;
}

}  // namespace platform
