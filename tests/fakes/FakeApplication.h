/*
 * The two controller fakes and the alerts write a dotted "object.method" entry into a CallRecorder
 * they hold by reference, so a test that gives them one recorder can read the order of calls
 * across them. That recorder must outlive them. The model owns its controllers and hands out their
 * addresses, while the modem and network fakes record nothing and answer from public fields that a
 * test sets.
 */
#pragma once
// Recording stand-ins for the application shell: the application model and
// its controllers, the current modem, and the user's alerts.

#include <optional>
#include <vector>

#include "PultaroApp/shell/contracts/ApplicationModel.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "fakes/CallRecorder.h"

class FakeWwanDevice final : public WwanDeviceInfo {
  public:
    QString name() const override { return deviceName; }
    bool isPrepaid() const override { return prepaid; }
    QString deviceName = QStringLiteral("Fake Modem");
    bool prepaid = false;
};

class FakeNetworkController final : public NetworkControlling {
  public:
    WwanDeviceInfo* wwanDevice() const override { return device; }
    // Null, as at the start, stands for no modem. The pointer is borrowed, so the test keeps the
    // modem alive.
    WwanDeviceInfo* device = nullptr;
};

class FakeAddressBookController final : public AddressBookControlling {
  public:
    explicit FakeAddressBookController(CallRecorder& recorder) : recorder_(recorder) {}
    void setPreferencesWindowController(PreferencesWindow* window) override {
        preferences = window;
        recorder_.record("addressbook.setPreferencesWindowController");
    }
    void showAddressBook() override { recorder_.record("addressbook.showAddressBook"); }
    PreferencesWindow* preferences = nullptr;

  private:
    CallRecorder& recorder_;
};

class FakePrepayESController final : public PrepayESControlling {
  public:
    explicit FakePrepayESController(CallRecorder& recorder) : recorder_(recorder) {}
    void setPreferencesWindowController(PreferencesWindow* window) override {
        preferences = window;
        recorder_.record("prepayES.setPreferencesWindowController");
    }
    void setNetworkController(NetworkControlling* controller) override {
        network = controller;
        recorder_.record("prepayES.setNetworkController");
    }
    void showPrepayServiceWindow() override { recorder_.record("prepayES.showPrepayServiceWindow"); }
    PreferencesWindow* preferences = nullptr;
    NetworkControlling* network = nullptr;

  private:
    CallRecorder& recorder_;
};

class FakeApplicationModel final : public ApplicationModel {
  public:
    // The recorder goes straight to both controllers and the model keeps none, so asking for a
    // controller leaves no entry.
    explicit FakeApplicationModel(CallRecorder& recorder) : addressBook(recorder), prepayES(recorder) {}
    AddressBookControlling* addressbookController() override { return &addressBook; }
    PrepayESControlling* prepayESController() override { return &prepayES; }
    PreferencesWindow* preferencesController() override { return preferences; }

    FakeAddressBookController addressBook;
    FakePrepayESController prepayES;
    PreferencesWindow* preferences = nullptr;
};

class FakeUserAlerts final : public UserAlerts {
  public:
    explicit FakeUserAlerts(CallRecorder& recorder) : recorder_(recorder) {}
    bool runModalAlert(const QString& title, const QString& message, const QString&,
                       const QString&) override {
        // An entry reads "alerts.runModalAlert Title | Message". The last two strings are left out
        // of it, so a test can't check them here.
        recorder_.record("alerts.runModalAlert " + title + " | " + message);
        return acceptAlerts;
    }
    // Returns to the caller and ends nothing, so code after the call still runs in a test. The
    // entry holds only domain and code; the whole error is kept in `presented`.
    void presentErrorAndTerminate(const Error& error) override {
        recorder_.record(
            QStringLiteral("alerts.presentErrorAndTerminate %1 %2").arg(error.domain).arg(error.code));
        presented.push_back(error);
    }
    bool acceptAlerts = true;
    std::vector<Error> presented;

  private:
    CallRecorder& recorder_;
};
