#pragma once
// A source of contacts the import wizard offers: its name and description,
// and the import itself, which reports to the wizard as it goes.

#include <QString>

namespace pn::sms {

// The ends of an import, as the wizard receives them.
inline constexpr int kContactImportSucceeded = 0;
inline constexpr int kContactImportNoSource = -1;  // no modem, not ready, no phonebook, or removed
inline constexpr int kContactImportNotSaved = -2;  // the address book refused the people

// The wizard's side of an import.
class PNContactImportDelegate {
  public:
    virtual ~PNContactImportDelegate() = default;
    // 0 to 100.
    virtual void setProgressTo(double percent) = 0;
    // Called once, at the end; `message` is shown to the user as it is.
    virtual void importEndedWithResult(int result, const QString& message) = 0;
};

class PNContactImporterProtocol {
  public:
    virtual ~PNContactImporterProtocol() = default;
    virtual QString sourceName() const = 0;
    // Plain text; a blank line separates paragraphs.
    virtual QString sourceDescription() const = 0;
    // Starts the import; the delegate must outlive it.
    virtual void importWithModalDelegate(PNContactImportDelegate& delegate) = 0;
    // A source that hands the request back to the contacts window instead of
    // importing here: the wizard closes at once when it is chosen.
    virtual bool handsBackToContactsWindow() const { return false; }
};

}  // namespace pn::sms
