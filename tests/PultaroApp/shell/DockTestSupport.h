/*
 * Builds the dock controller over fakes and lets a test drive it by changing the fake modem and
 * then announcing the change. SetUp installs the theme first, and the first call that needs the
 * dock creates it. Results are read back from widgets looked up by object name. Timed work waits
 * until the test calls advance.
 */
#pragma once
// The dock's tests: an application object, the zone's shipped theme and a
// dock over fakes in virtual time.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <chrono>
#include <ostream>

#include "PultaroApp/modem/contracts/KVWWANDeviceNotifications.h"
#include "PultaroApp/shell/dock/ElidedLabel.h"
#include "PultaroApp/shell/dock/KVDockWindowController.h"
#include "PultaroApp/widgets/theme/KVThemeManager.h"
#include "fakes/FakeDockCollaborators.h"

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

inline void ensureDockApplication() {
    // Static because QApplication keeps references to argc and argv for its whole life.
    static int argc = 1;
    static char name[] = "dock_test";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
}

class DockFixture : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensureDockApplication(); }
    void SetUp() override {
        pn::ThemeSettings settings;
        settings.zone = QStringLiteral("latam");
        settings.resourcesDirectory = QStringLiteral(PN_SOURCE_DIR "/operators/latam");
        pn::KVThemeManager::installShared(std::make_unique<pn::KVThemeManager>(settings));
    }
    void TearDown() override {
        // The dock goes first, so the theme is still installed while its widgets are destroyed.
        rig.dock.reset();
        pn::KVThemeManager::installShared(nullptr);
    }

    pn::dock::KVDockWindowController& dock() {
        // Built on first use, so a test can still adjust the fakes in rig beforehand.
        if (!rig.dock) rig.make();
        return *rig.dock;
    }
    template <typename T = QWidget>
    T* outlet(const char* name) {
        return qobject_cast<T*>(dock().outlet(QString::fromLatin1(name)));
    }
    QString text(const char* name) { return outlet<QLabel>(name)->text(); }
    QAbstractButton* connectButton() { return outlet<QAbstractButton>("connectButton"); }
    // The modem plugged in, registered and idle.
    void registeredModem() {
        dock();
        rig.source.plug(&rig.modem);
        rig.center.post(kPNDeviceRegistered);
        rig.source.changed(QStringLiteral("wwanDevice.signalLevel"));
    }
    void linkUp() {
        // State first, notice second: whoever reads the link on the notice finds it up.
        rig.modem.link.linked = true;
        rig.source.changed(QStringLiteral("wwanDevice.hasActiveLink"));
    }
    void advance(std::chrono::milliseconds step) { rig.scheduler.advance(step); }

    dockfakes::DockRig rig;
};
