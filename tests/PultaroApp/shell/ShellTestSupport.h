/*
 * Wires a real PNPultaroNorvane to fakes, several of which write to one shared CallRecorder, so a
 * test can check the order of calls across them. Building a DelegateFixture connects the outlets,
 * wakes the delegate and then starts noting disconnect notifications in the same recorder. A test
 * drives it by setting defaults or posting technology notifications, then reads back what was
 * recorded.
 */
#pragma once
// The application delegate over fakes, in virtual time.

#include <QHash>
#include <memory>

#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/ShellLauncherWindow.h"
#include "PultaroApp/shell/contracts/ShellDefaults.h"
#include "fakes/FakeServices.h"
#include "fakes/FakeShell.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

// Records what the delegate makes of the launcher's window.
class FakeLauncherWindow final : public ShellLauncherWindow {
  public:
    explicit FakeLauncherWindow(CallRecorder& recorder) : recorder_(recorder) {}
    void setCollapseButton(const QString& title, const QString& toolTip) override {
        recorder_.record("launcher.button " + title + " " + toolTip);
    }
    void setLauncherHeight(int height) override { recorder_.record("launcher.height " + QString::number(height)); }

  private:
    CallRecorder& recorder_;
};

struct DelegateFixture {
    DelegateFixture() {
        // The outlets go in before awakeFromNib, as when a nib is loaded, so the wake-up finds
        // them connected.
        delegate.setOutlets(outlets());
        delegate.awakeFromNib();
        center.addObserver(nullptr, PNNetworkControllerDisconnectedNotification, {},
                           [this](const platform::Notification& note) {
                               // The technology posted as the sender ends the line, so
                               // postDisconnected("x") is noted as "posted.disconnected x".
                               recorder.record("posted.disconnected " + note.sender.toString());
                           });
    }
    // The outlets of the application as it stands: no favourites, no
    // collapsible launcher (tests add them).
    PNPultaroNorvane::Outlets outlets() {
        return {&network, &dock, &profiles, &regional, [this] { recorder.record("preferences.devices"); }, nullptr,
                [this] { recorder.record("app.quit"); }, {}};
    }
    // A key that was never set reads as false, so this cannot tell unset from stored false.
    bool flag(const char* key) const { return defaults.boolean(key).value_or(false); }
    void set(const char* key, bool value) { defaults.set(key, plist::Value(value)); }
    void postConnected(const QString& technology) {
        center.post(PNNetworkControllerConnectedNotification, technology);
    }
    void postDisconnected(const QString& technology) {
        // The technology travels twice here, as sender and in the user info; postConnected gives
        // it as sender alone.
        center.post(PNNetworkControllerDisconnectedNotification, technology,
                    {{kTechnologyDisconnectedKey, technology}});
    }

    // Stays above the fakes built with it; the delegate, built from the members above it, stays
    // last and so is destroyed first.
    CallRecorder recorder;
    platform::FakeScheduler scheduler;
    platform::Defaults defaults = platform::Defaults::inMemory();
    platform::NotificationCenter center{scheduler};
    FakeShellAlerts alerts;
    FakeWarningPanelView panel;
    PNWarningController warnings{defaults, panel};
    FakeShellNetwork network{recorder};
    FakeDockConnectionRoad dock{recorder};
    FakeShellProfiles profiles;
    FakeShellRegional regional;
    FakeLauncherWindow launcher{recorder};
    FakeFavouriteManager favourites{recorder};
    // Texts of the strings table the test gives; other keys stand for themselves.
    QHash<QString, QString> texts;
    // The table is looked up at each call, so a test may fill texts after the fixture is built.
    PNPultaroNorvane delegate{{defaults, center, scheduler, alerts, warnings,
                               [this](const QString& key) { return texts.value(key, key); }, nullptr}};
};
