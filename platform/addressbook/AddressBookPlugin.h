#pragma once
// The address-book plugin's entry point: the desktop's book over Evolution
// Data Server, kept out of the program (see AddressBookOnFirstUse).

#include <QStringList>
#include <functional>

#include "platform/addressbook/AddressBook.h"
#include "platform/scheduler/Scheduler.h"

namespace platform {

inline constexpr char kAddressBookPluginFile[] = "addressbook-eds.so";
inline constexpr char kOpenAddressBookEntry[] = "pultaro_open_address_book";

// Reports the book's changes: the plugin's book is of the plugin's own build
// of the interface, so the program hears of them through this call rather
// than by connecting to its signal.
using AddressBookChanges = std::function<void(const QStringList& ids)>;
// Opens the book at once (see EdsAddressBook); the caller owns it.
using OpenAddressBookEntry = AddressBook* (*)(Scheduler& scheduler, AddressBookChanges onChange);

}  // namespace platform
