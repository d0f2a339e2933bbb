#pragma once
// The address a launch request opens, as typed by the user or written in a
// regional document: an address without scheme loses its blanks and becomes
// http; http, https and file addresses are kept as they are (their blanks
// too, which the URL then escapes), a file address only with an absolute
// path. Anything else is refused with the strings-table key of the reason.

#include <QString>
#include <QUrl>
#include <variant>

namespace pn::services {

struct AddressRefusal {
    QString reasonKey;  // a key of the zone's strings tables
    friend bool operator==(const AddressRefusal&, const AddressRefusal&) = default;
};

std::variant<QUrl, AddressRefusal> serviceAddress(const QString& typed);

}  // namespace pn::services
