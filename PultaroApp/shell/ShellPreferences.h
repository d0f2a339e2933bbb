/*
 * Builds preference panes on demand and hands out pointers to the application's windows.
 * ShellPreferencePanes is given a set of maker functions; a getter runs its maker the first time
 * and returns the stored pane from then on. ShellApplicationModel makes nothing: it returns what
 * the constructor and the setters gave it. The two classes do not use each other.
 */
#pragma once
// What fills the preferences window: the panes of this build (General, Dock,
// Devices, Connections, Services and alerts) and the application model
// through which the regional manager reaches the window.

#include <functional>
#include <memory>

#include "PultaroApp/preferences/contracts/PreferencePaneFactory.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"

class ShellPreferencePanes final : public PreferencePaneFactory {
  public:
    using Maker = std::function<std::shared_ptr<PreferencePane>()>;
    using ServicesMaker = std::function<std::shared_ptr<ServicesPreferencePane>()>;
    using DevicesMaker = std::function<std::shared_ptr<PreferencePane>(const QString& subzone)>;
    // A maker may be left empty. Its getter then returns null, so users of the panes must allow
    // for a missing one.
    struct Makers {
        Maker general;
        Maker alerts;
        ServicesMaker services;
        Maker dock;
        DevicesMaker devices;
        Maker networkProfiles;
    };
    explicit ShellPreferencePanes(Makers makers) : makers_(std::move(makers)) {}

    // Each made once; the window keeps them.
    std::shared_ptr<PreferencePane> generalPane() override {
        // The test is on the stored pane, so a maker that returned null is asked again at the next
        // call. The other getters work the same way.
        if (!general_ && makers_.general) general_ = makers_.general();
        return general_;
    }
    std::shared_ptr<PreferencePane> dockPane() override {
        if (!dock_ && makers_.dock) dock_ = makers_.dock();
        return dock_;
    }
    std::shared_ptr<PreferencePane> devicesPane(const QString& subzone) override {
        // The subzone counts only when the pane is made. After devicesPane("a") has made one,
        // devicesPane("b") returns that same pane.
        if (!devices_ && makers_.devices) devices_ = makers_.devices(subzone);
        return devices_;
    }
    std::shared_ptr<PreferencePane> networkProfilesPane() override {
        if (!networkProfiles_ && makers_.networkProfiles) networkProfiles_ = makers_.networkProfiles();
        return networkProfiles_;
    }
    std::shared_ptr<ServicesPreferencePane> servicesPane() override {
        if (!services_ && makers_.services) services_ = makers_.services();
        return services_;
    }
    std::shared_ptr<PreferencePane> alertsPane() override {
        if (!alerts_ && makers_.alerts) alerts_ = makers_.alerts();
        return alerts_;
    }

  private:
    // Kept for the whole life of this object, since a pane may be asked for late. Whatever the
    // makers capture must stay valid as long.
    Makers makers_;
    // Ownership is shared with whoever was given a pane, so it lives until the last holder lets
    // go.
    std::shared_ptr<PreferencePane> general_;
    std::shared_ptr<PreferencePane> alerts_;
    std::shared_ptr<PreferencePane> dock_;
    std::shared_ptr<PreferencePane> devices_;
    std::shared_ptr<PreferencePane> networkProfiles_;
    std::shared_ptr<ServicesPreferencePane> services_;
};

// Owns none of the three objects; they must outlive it or be replaced through the setters. The
// preferences window has no setter and is fixed at construction.
class ShellApplicationModel final : public ApplicationModel {
  public:
    explicit ShellApplicationModel(PreferencesWindow* preferences) : preferences_(preferences) {}
    // The contacts window's controller, made with the messaging's address book (none without one).
    void setAddressBookController(AddressBookControlling* contacts) { contacts_ = contacts; }
    AddressBookControlling* addressbookController() override { return contacts_; }
    // The Spanish pay-and-go window (none outside that zone's builds).
    void setPrepayESController(PrepayESControlling* prepay) { prepay_ = prepay; }
    PrepayESControlling* prepayESController() override { return prepay_; }
    PreferencesWindow* preferencesController() override { return preferences_; }

  private:
    PreferencesWindow* preferences_;
    // Null until set, so callers that ask early must check.
    AddressBookControlling* contacts_ = nullptr;
    PrepayESControlling* prepay_ = nullptr;
};
