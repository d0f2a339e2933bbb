// The address-book plugin: everything over libebook lives in here.
#include "platform/addressbook/AddressBookPlugin.h"
#include "platform/addressbook/EdsAddressBook.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) platform::AddressBook* pultaro_open_address_book(
    platform::Scheduler& scheduler, platform::AddressBookChanges onChange) {
    auto* book = new platform::EdsAddressBook(scheduler);
    QObject::connect(book, &platform::AddressBook::changed, book, std::move(onChange));
    return book;
}

// The program calls through this type.
static_assert(std::is_same_v<decltype(&pultaro_open_address_book), platform::OpenAddressBookEntry>);
