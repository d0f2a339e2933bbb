#pragma once
// The application delegate over fakes, in virtual time.

#include <QHash>
#include <memory>

#include "PultaroApp/shell/PNPultaroNorvane.h"
#include "PultaroApp/shell/ShellDefaults.h"
#include "fakes/FakeShell.h"
#include "platform/defaults/Defaults.h"
#include "platform/notifications/NotificationCenter.h"
#include "platform/scheduler/FakeScheduler.h"

struct DelegateFixture {
    DelegateFixture() {
        delegate.setOutlets({&network, &dock, &profiles, &regional, [this] { recorder.record("preferences.devices"); },
                             {}, [this] { recorder.record("app.quit"); }, {}});
        delegate.awakeFromNib();
        center.addObserver(nullptr, kPNNetworkControllerDisconnectedNotification, {},
                           [this](const platform::Notification& note) {
                               recorder.record("posted.disconnected " + note.sender.toString());
                           });
    }
    bool flag(const char* key) const { return defaults.boolean(key).value_or(false); }
    void set(const char* key, bool value) { defaults.set(key, plist::Value(value)); }
    void postConnected(const QString& technology) {
        center.post(kPNNetworkControllerConnectedNotification, technology);
    }
    void postDisconnected(const QString& technology) {
        center.post(kPNNetworkControllerDisconnectedNotification, technology,
                    {{kTechnologyDisconnectedKey, technology}});
    }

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
    // Texts of the strings table the test gives; other keys stand for themselves.
    QHash<QString, QString> texts;
    PNPultaroNorvane delegate{{defaults, center, scheduler, alerts, warnings,
                               [this](const QString& key) { return texts.value(key, key); }, nullptr}};
};
