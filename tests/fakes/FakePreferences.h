/*
 * Lets a test drive the preferences window without any user interface. The factory hands out
 * labelled panes, the window keeps those added to it and logs them by label, and the general pane
 * plays the part that reacts to the regional configuration. The window and the services pane write
 * to the recorder they are given, so the log shows the order of calls across both. The general
 * pane logs nothing itself; its effects are seen through the regional manager and the defaults
 * passed to it.
 */
#pragma once
// Recording stand-ins for the preferences window and its panes.

#include <memory>
#include <vector>

#include "PultaroApp/preferences/contracts/PreferencePaneFactory.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"
#include "PultaroApp/preferences/contracts/RegionalManagerForGeneralPane.h"
#include "PultaroApp/regional/KVRegionalMananager.h"
#include "fakes/CallRecorder.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"

// Has no behaviour beyond its label, which FakePreferencesWindow reads back through a dynamic_cast
// when the pane is added.
class FakePreferencePane : public PreferencePane {
  public:
    explicit FakePreferencePane(QString paneName) : name(std::move(paneName)) {}
    QString name;
};

class FakeServicesPreferencePane final : public ServicesPreferencePane {
  public:
    explicit FakeServicesPreferencePane(CallRecorder& recorder) : recorder_(recorder) {}
    void setShowUserDetail(bool show) override {
        showUserDetail = show;
        // The flag is formatted as a number, so showing the details is logged with a final 1 and
        // hiding them with a final 0.
        recorder_.record(QStringLiteral("pane.services.setShowUserDetail %1").arg(show));
    }
    bool showUserDetail = false;

  private:
    CallRecorder& recorder_;
};

class FakePreferencesWindow final : public PreferencesWindow {
  public:
    explicit FakePreferencesWindow(CallRecorder& recorder) : recorder_(recorder) {}

    void addPanelController(std::shared_ptr<PreferencePane> pane) override {
        // The label stays "?" for a null pane or one of a foreign type, as both casts then give
        // null. The services pane needs a test of its own because it is not a FakePreferencePane
        // and has no name field.
        QString name = QStringLiteral("?");
        if (auto* named = dynamic_cast<FakePreferencePane*>(pane.get())) name = named->name;
        if (dynamic_cast<ServicesPreferencePane*>(pane.get())) name = QStringLiteral("services");
        recorder_.record("prefs.addPanelController " + name);
        // The move comes last because it empties the pointer that the casts above read from.
        panes.push_back(std::move(pane));
    }
    void setTitle(const QString& title) override { recorder_.record("prefs.setTitle " + title); }
    void selectTab(int index, bool bringToFront) override {
        recorder_.record(QStringLiteral("prefs.selectTab %1 %2").arg(index).arg(bringToFront));
    }
    void selectPreferencesWithIdentifier(const QString& id) override {
        recorder_.record("prefs.selectPreferencesWithIdentifier " + id);
    }
    void centerWindow() override { recorder_.record("prefs.centerWindow"); }
    void showWindow() override { recorder_.record("prefs.showWindow"); }
    void removeToolbarItemWithId(const QString& id) override {
        recorder_.record("prefs.removeToolbarItem " + id);
    }
    void addToolbarItemWithId(const QString& id) override { recorder_.record("prefs.addToolbarItem " + id); }
    // Answers from the panes really added, so code that fills the window only when it is empty
    // behaves differently on its second run.
    bool hasPanes() const override { return !panes.empty(); }

    std::vector<std::shared_ptr<PreferencePane>> panes;

  private:
    CallRecorder& recorder_;
};

class FakePreferencePaneFactory final : public PreferencePaneFactory {
  public:
    explicit FakePreferencePaneFactory(CallRecorder& recorder) : recorder_(recorder) {}

    std::shared_ptr<PreferencePane> generalPane() override { return pane("general"); }
    std::shared_ptr<PreferencePane> dockPane() override { return pane("dock"); }
    std::shared_ptr<PreferencePane> devicesPane(const QString& subzone) override {
        // The subzone becomes part of the label, so a subzone of "mx" is logged by the window as
        // "devices(mx)".
        return pane("devices(" + subzone + ")");
    }
    std::shared_ptr<PreferencePane> networkProfilesPane() override { return pane("profiles"); }
    std::shared_ptr<ServicesPreferencePane> servicesPane() override {
        // Keeps a typed pointer to the newest services pane so that the test can read
        // showUserDetail. A second call replaces the pointer, while the earlier pane lives on with
        // whoever still holds it.
        services = std::make_shared<FakeServicesPreferencePane>(recorder_);
        return services;
    }
    std::shared_ptr<PreferencePane> alertsPane() override { return pane("alerts"); }

    std::shared_ptr<FakeServicesPreferencePane> services;

  private:
    std::shared_ptr<PreferencePane> pane(const QString& name) {
        return std::make_shared<FakePreferencePane>(name);
    }
    CallRecorder& recorder_;
};

// The General pane's part in the regional configuration: once the regional
// configuration is available it asks for the alerts pane, and the user's
// choice between prepaid and postpaid billing moves the dock's top-up item
// and the alerts pane.
class FakeGeneralPreferencesPane final {
  public:
    FakeGeneralPreferencesPane(RegionalManagerForGeneralPane& regional,
                               platform::NotificationCenter& notifications, platform::Defaults& defaults)
        : regional_(regional), notifications_(notifications), defaults_(defaults) {
        // The callback captures this object, so the registration must not outlive it; the
        // identifier is kept for the destructor to remove it.
        observer_ = notifications_.addObserver(
            nullptr, KVRegionalConfigurationAvailableNotification, {},
            [this](const platform::Notification&) { regional_.modifyAlertTabPreferences(true); });
    }
    ~FakeGeneralPreferencesPane() { notifications_.removeObserver(observer_); }
    // A copy would hold the same observer identifier and remove the registration when destroyed,
    // while the first pane still relied on it.
    FakeGeneralPreferencesPane(const FakeGeneralPreferencesPane&) = delete;
    FakeGeneralPreferencesPane& operator=(const FakeGeneralPreferencesPane&) = delete;

    void chooseBilling(bool payAndGo) {
        // The choice is stored before the regional calls, so code run by them that reads this
        // setting finds the new value.
        defaults_.set("billing_is_pay_and_go", plist::Value(payAndGo));
        if (payAndGo) {
            regional_.createDockPrepayServiceForSpain();
        } else {
            regional_.deleteDockPrepayServiceForSpain();
        }
        // Runs after the dock change for either choice. The argument is false here and true when
        // the notification causes the call.
        regional_.modifyAlertTabPreferences(false);
    }

  private:
    // The three objects are borrowed and must outlive the pane; the notification center is used
    // even in the destructor.
    RegionalManagerForGeneralPane& regional_;
    platform::NotificationCenter& notifications_;
    platform::Defaults& defaults_;
    platform::NotificationCenter::ObserverId observer_ = 0;
};
