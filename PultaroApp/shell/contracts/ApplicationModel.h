#pragma once
// What the regional manager needs of the application shell: the application
// model's controllers and the current modem.

#include <QString>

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
