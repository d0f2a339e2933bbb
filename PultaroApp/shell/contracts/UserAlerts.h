#pragma once
// The user's attention, as the layers below the interface ask for it: a
// question, or a fatal error.

#include <QString>

#include "PultaroApp/foundation/errors/Error.h"

class UserAlerts {
  public:
    virtual ~UserAlerts() = default;
    // A modal alert; true when the user chose the default button.
    virtual bool runModalAlert(const QString& title, const QString& message, const QString& defaultButton,
                               const QString& alternateButton) = 0;
    // Shows the error and ends the application once control returns to its
    // event loop; the caller goes on and must not rely on anything more.
    virtual void presentErrorAndTerminate(const Error& error) = 0;
};
