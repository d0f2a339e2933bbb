#pragma once
// An address book held in memory: always available, people kept in the order
// they were added. The application's book where the desktop offers none, and
// the book of tests.

#include <vector>

#include "platform/addressbook/AddressBook.h"
#include "platform/addressbook/PersonSearch.h"

namespace platform {

class InMemoryAddressBook final : public AddressBook {
    Q_OBJECT
  public:
    using AddressBook::AddressBook;

    bool isAvailable() const override { return true; }
    std::vector<Person> people() const override { return people_; }
    std::vector<Person> search(const QString& text) const override;
    // The id given is ignored: the book gives each person a new one.
    QString add(const Person& person) override;
    bool change(const Person& person) override;
    bool remove(const QString& id) override;

  private:
    std::vector<Person> people_;
    int lastId_ = 0;
};

}  // namespace platform
