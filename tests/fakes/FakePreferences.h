#pragma once
// Recording stand-ins for the preferences window and its panes.

#include <memory>
#include <vector>

#include "PultaroApp/regional/PreferenceContracts.h"
#include "fakes/CallRecorder.h"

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
        QString name = QStringLiteral("?");
        if (auto* named = dynamic_cast<FakePreferencePane*>(pane.get())) name = named->name;
        if (dynamic_cast<ServicesPreferencePane*>(pane.get())) name = QStringLiteral("services");
        recorder_.record("prefs.addPanelController " + name);
        panes.push_back(std::move(pane));
    }
    void setTitle(const QString& title) override { recorder_.record("prefs.setTitle " + title); }
    void selectTab(int index, bool bringToFront) override {
        recorder_.record(QStringLiteral("prefs.selectTab %1 %2").arg(index).arg(bringToFront));
    }
    void centerWindow() override { recorder_.record("prefs.centerWindow"); }
    void showWindow() override { recorder_.record("prefs.showWindow"); }
    void removeToolbarItemWithId(const QString& id) override {
        recorder_.record("prefs.removeToolbarItem " + id);
    }
    void addToolbarItemWithId(const QString& id) override { recorder_.record("prefs.addToolbarItem " + id); }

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
        return pane("devices(" + subzone + ")");
    }
    std::shared_ptr<PreferencePane> networkProfilesPane() override { return pane("profiles"); }
    std::shared_ptr<ServicesPreferencePane> servicesPane() override {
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
