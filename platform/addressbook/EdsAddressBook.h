#pragma once
// The desktop's address book over Evolution Data Server: the default address
// book of its source registry, shared with the desktop's contacts and mail
// programs. The people are read once when the book opens and then kept up to
// date from a view of the book, whose notices (people added, changed or
// removed, here or by another program) reach `changed` on the main thread.
//
// When the service cannot be reached the book is unavailable and empty. When
// it goes away while open (its process ends), the book becomes unavailable and
// `changed` names everyone it held; it tries to open again every
// kReopenInterval and, once open, signals everyone it then holds.
//
// Threads: main thread only. The first opening and every change wait for the
// service's answer (D-Bus's time-out at most); the tries to open again do not
// wait: each call's answer comes through the main context, so that a service
// that hangs never holds the windows unpainted (one try at a time).

#include <QString>
#include <memory>
#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/scheduler/Scheduler.h"

// GLib's, as its headers name them.
typedef struct _GError GError;
typedef struct _GSList GSList;

namespace platform {

class EdsAddressBook final : public AddressBook {
    Q_OBJECT
  public:
    static constexpr Duration kReopenInterval{10000};

    // Opens the book at once; the scheduler times the tries to open it again.
    explicit EdsAddressBook(Scheduler& scheduler, QObject* parent = nullptr);
    ~EdsAddressBook() override;

    bool isAvailable() const override;
    std::vector<Person> people() const override { return people_; }
    std::vector<Person> search(const QString& text) const override;
    QString add(const Person& person) override;
    bool change(const Person& person) override;
    bool remove(const QString& id) override;

    // For the service's notices (called from the backend's C callbacks).
    void serviceAddedOrChanged(std::vector<Person> people);
    void serviceRemoved(const QStringList& ids);
    void serviceLost();

  private:
    struct Connection;
    struct Reopening;

    bool open();
    // Connects the view's notices and starts it; false with `error` set when it does not start.
    bool startView(Connection& connection, GError** error);
    // The open book, and everyone read from it (the list is freed).
    void install(std::unique_ptr<Connection> connection, GSList* contacts);
    void reportFailure(const char* what, GError* error) const;
    void startReopening();
    void reopened();
    QStringList ids() const;

    Scheduler& scheduler_;
    std::unique_ptr<Connection> connection_;
    std::vector<Person> people_;
    TimerId reopenTimer_ = 0;
    TimerId pumpTimer_ = 0;
    Reopening* reopening_ = nullptr;  // the try under way, which owns itself
};

}  // namespace platform
