#pragma once
// Binds the profile editor's controls to a working copy of a sub-profile's
// settings: typing writes the copy at once, refresh() shows the copy again.
// The profile itself is only written when the sheet is accepted.

#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "PultaroApp/regional/profiles/KVSubProfileFields.h"

class QAbstractButton;
class QLineEdit;

namespace pn {

class ProfileDraftBindings {
  public:
    explicit ProfileDraftBindings(KVSubProfileFields& draft) : draft_(draft) {}

    void text(QLineEdit* field, QString KVSubProfileFields::*member);
    void check(QAbstractButton* box, bool KVSubProfileFields::*member);
    // Digits only, 0 when empty, a port above 65535 refused (see filterTypedPort).
    void port(QLineEdit* field, int KVSubProfileFields::*member);
    // Four octet fields that together make one dotted address.
    void octets(const std::array<QLineEdit*, 4>& fields, QString KVSubProfileFields::*address);

    // Every bound control shows the working copy again.
    void refresh() const;

  private:
    KVSubProfileFields& draft_;
    std::vector<std::function<void()>> refreshers_;
};

}  // namespace pn
