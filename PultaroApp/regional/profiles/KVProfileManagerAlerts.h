#pragma once
// What the profile manager asks of the user interface; the application's
// windows implement it.

#include <QString>
#include <QStringList>

#include "PultaroApp/foundation/errors/Error.h"

class KVProfileManagerAlerts {
  public:
    virtual ~KVProfileManagerAlerts() = default;

    // A modal warning alert with the theme's alert icon. The message, the
    // informative text and the buttons are localisation keys; answers the
    // index of the button chosen.
    virtual int runWarningAlert(const QString& messageKey, const QString& informativeKey,
                                const QStringList& buttonKeys) = 0;
    virtual void presentError(const Error& error) = 0;
    // Shows the error and ends the application; the caller goes on and must
    // not rely on anything more.
    virtual void presentErrorAndTerminate(const Error& error) = 0;
};
