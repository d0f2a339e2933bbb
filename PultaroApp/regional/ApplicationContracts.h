#pragma once
// What the regional manager needs of the application shell: the application
// model's controllers, the current modem, and the user's attention for a
// question or a fatal error.

#include <QString>

#include "PultaroApp/foundation/errors/Error.h"

class PreferencesWindow;

// The modem currently in use, as far as the regional manager asks about it.
class WwanDeviceInfo {
  public:
    virtual ~WwanDeviceInfo() = default;
    virtual QString name() const = 0;
    virtual bool isPrepaid() const = 0;
};

class NetworkControlling {
  public:
    virtual ~NetworkControlling() = default;
    // The current modem or nullptr.
    virtual WwanDeviceInfo* wwanDevice() const = 0;
};

class AddressBookControlling {
  public:
    virtual ~AddressBookControlling() = default;
    virtual void setPreferencesWindowController(PreferencesWindow* preferences) = 0;
    virtual void showAddressBook() = 0;
};

// The pay-and-go prepay window of the Spanish build.
class PrepayESControlling {
  public:
    virtual ~PrepayESControlling() = default;
    virtual void setPreferencesWindowController(PreferencesWindow* preferences) = 0;
    virtual void setNetworkController(NetworkControlling* networkController) = 0;
    virtual void showPrepayServiceWindow() = 0;
};

class ApplicationModel {
  public:
    virtual ~ApplicationModel() = default;
    virtual AddressBookControlling* addressbookController() = 0;
    virtual PrepayESControlling* prepayESController() = 0;
    virtual PreferencesWindow* preferencesController() = 0;
};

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
