#pragma once
// Readable failure messages for the rendering's values.

#include <ostream>

#include "PultaroApp/foundation/strings/QtPrinters.h"
#include "PultaroApp/sms/render/PetitionLink.h"

namespace pn::sms {

inline void PrintTo(const Petition& petition, std::ostream* os) {
    *os << "{kind " << int(petition.kind) << ", \"" << petition.value.toStdString() << "\"}";
}

}  // namespace pn::sms
