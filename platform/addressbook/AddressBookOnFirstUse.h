#pragma once
// The desktop's address book, loaded the first time it is used: the book over
// Evolution Data Server comes in a plugin (AddressBookPlugin.h) so that a
// start maps none of its libraries. Until the first call nothing is loaded;
// then the plugin is opened and the book with it. When the plugin cannot be
// loaded the book is unavailable and empty for the rest of the run, and the
// reason is reported once.
//
// Threads: main thread only, as any AddressBook.

#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "platform/addressbook/AddressBook.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

class AddressBookOnFirstUse final : public AddressBook {
    Q_OBJECT
  public:
    // Receives one line about a book that cannot be used: the plugin missing
    // or refused, or the service out of reach when the book first opens.
    using ProblemHandler = std::function<void(const QString&)>;

    // `pluginsFolder` is where the plugin is looked for (normally
    // pluginsFolder()); `scheduler` times the book's tries to reopen.
    AddressBookOnFirstUse(Scheduler& scheduler, std::string pluginsFolder, ProblemHandler onProblem,
                          QObject* parent = nullptr);
    ~AddressBookOnFirstUse() override;

    bool isAvailable() const override { return book().isAvailable(); }
    std::vector<Person> people() const override { return book().people(); }
    std::vector<Person> search(const QString& text) const override { return book().search(text); }
    QString add(const Person& person) override { return book().add(person); }
    bool change(const Person& person) override { return book().change(person); }
    bool remove(const QString& id) override { return book().remove(id); }

    // Whether the first use has come (and the plugin was tried).
    bool opened() const { return book_ != nullptr; }

  private:
    AddressBook& book() const;

    Scheduler& scheduler_;
    std::string pluginsFolder_;
    ProblemHandler onProblem_;
    mutable std::unique_ptr<AddressBook> book_;
};

}  // namespace platform
