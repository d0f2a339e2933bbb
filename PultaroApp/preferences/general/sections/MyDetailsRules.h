#pragma once
// What the my-details section decides, as pure functions: how the two
// numbers are cleaned while typed, and whether the numbers given are taken
// when the user leaves the tab or closes the window.

#include <QString>

namespace pn::sections {

// Outside the United Kingdom a number field keeps its digits alone.
QString digitsOnly(const QString& text);

// A United Kingdom mobile number while it is typed: it starts with "0",
// then "07", and holds digits only, eleven at most. A first character other
// than "0" or a second other than "7" is overwritten; a text that cannot
// become such a number leaves the field empty.
QString typedUkNumber(const QString& text);

// The error shown for a refused number.
enum class DetailsError { None, BroadbandNumber, PhoneNumber };

enum class DetailsVerdict {
    Unchanged,      // valid and as they were: nothing is stored or sent
    Store,          // valid and changed: stored, written and sent
    RefusedGoesOn,  // the error shows, nothing is stored, the user may go on
    Refused,        // the error shows, nothing is stored, the tab comes back
};

struct DetailsCheck {
    DetailsVerdict verdict = DetailsVerdict::Unchanged;
    DetailsError error = DetailsError::None;
    bool operator==(const DetailsCheck&) const = default;
};

struct GivenDetails {
    QString broadband;           // as in the fields
    QString phone;
    QString rememberedBroadband;  // as they were when the tab was entered
    QString rememberedPhone;
};

// Leaving the tab. A prepaid SIM has no phone number to check: an empty
// broadband number shows the error and lets the user go on.
DetailsCheck checkOnLeavingTab(const GivenDetails& details, bool prepaid);
// Closing the window: two empty fields change nothing; a number given that
// is not valid keeps the window on the tab.
DetailsCheck checkOnClosing(const GivenDetails& details);

}  // namespace pn::sections
