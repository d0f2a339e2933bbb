/*
 * Surrounds the application delegate and network controller with parts whose answers come from
 * plain public fields. Requests that matter to a test's order of events go to the shared recorder;
 * questions about state are answered silently, so they do not clutter the log. The fakes are not
 * linked to each other: asking for a connection changes no link flag, and a test must set the new
 * state itself before the next step. Alerts and warning panels keep the content they were shown,
 * since the log does not hold it.
 */
#pragma once
// Recording stand-ins for what the application delegate and the network
// controller talk to: the network controller's answers, the dock window's
// connection side, the profiles, the regional answers, the alerts, the
// warning panel and the WWAN controller.

#include <QStringList>
#include <deque>
#include <vector>

#include "PultaroApp/shell/DockConnectionRoad.h"
#include "PultaroApp/shell/KVWWANControllerInterface.h"
#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/ShellNetwork.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "PultaroApp/shell/ShellRegional.h"
#include "fakes/CallRecorder.h"

// A network whose state the test sets; requests are recorded.
class FakeShellNetwork final : public ShellNetwork {
  public:
    explicit FakeShellNetwork(CallRecorder& recorder) : recorder_(recorder) {}
    bool hasWWANDevice() const override { return wwanPresent; }
    bool wwanHasActiveLink() const override { return wwanLink; }
    bool wifiHasActiveLink() const override { return wifiLink; }
    bool wwanIsRoaming() const override { return roaming; }
    bool wwanRadioEnabled() const override { return radioOn; }
    // True if one of the three links is up; the modem's presence and the radio setting play no
    // part, so contradictory states are possible if a test sets them.
    bool monitoredHasActiveLink() const override { return wwanLink || wifiLink || lanLink; }
    QString monitoredTechnology() const override {
        // Wi-Fi wins over LAN, and LAN over the modem: with both lanLink and wwanLink set the
        // answer is "LAN". With no link at all it is still "WWAN", so this text does not prove a
        // connection.
        return wifiLink ? QStringLiteral("WI-FI") : lanLink ? QStringLiteral("LAN") : QStringLiteral("WWAN");
    }
    QString currentSSID() const override { return ssid; }
    bool isConnecting() const override { return connecting; }
    bool isDisconnecting() const override { return false; }
    bool expectedDisconnection() const override { return expected; }
    void disconnectWWAN() override { recorder_.record("network.disconnectWWAN"); }
    // Only logs the name. actualProfile() goes on answering dialledProfile, which the test must
    // set if the code reads the profile back.
    void setActualProfile(const QString& name) override { recorder_.record("network.setActualProfile " + name); }
    QString actualProfile() const override { return dialledProfile; }
    QVariantMap requestForProfile(const QString& name) const override {
        // Accepts any name without looking it up in the profiles, so an unknown profile gives a
        // request as well.
        return {{QStringLiteral("name"), name}, {QStringLiteral("technology"), QStringLiteral("WWAN")}};
    }
    int connectToProfile(const QVariantMap& request) override {
        // The name comes out of the request map, so a request without one is logged with nothing
        // after the method name. Neither connecting nor wwanLink changes.
        recorder_.record("network.connectToProfile " + request.value(QStringLiteral("name")).toString());
        return connectAnswer;
    }
    QVariantMap wwanInfo() const override { return info; }
    QString systemConnectionName() const override { return {}; }
    QString systemConnectionAPN() const override { return {}; }
    bool wifiAvailable() const override { return wifiOn; }
    bool importWifiProfile(const QString&) override {
        // The path is left out of the log, so a test can check that an import was asked for but
        // not of which file.
        recorder_.record("network.importWifiProfile");
        return true;
    }
    void showAvailableNetworks() override { recorder_.record("network.showAvailableNetworks"); }

    // The starting state is a modem that is present with its radio on, but with no link of any
    // kind.
    bool wwanPresent = true, wwanLink = false, wifiLink = false, lanLink = false, roaming = false, radioOn = true;
    bool connecting = false, expected = false, wifiOn = false;
    int connectAnswer = 1;
    QString ssid = QStringLiteral("Home");
    QString dialledProfile;
    QVariantMap info;

  private:
    CallRecorder& recorder_;
};

class FakeDockConnectionRoad final : public DockConnectionRoad {
  public:
    explicit FakeDockConnectionRoad(CallRecorder& recorder) : recorder_(recorder) {}
    void showDockWindow() override { recorder_.record("dock.showDockWindow"); }
    // Keeps the last state for a direct check and also logs each call, so repeated calls with the
    // same value remain visible.
    void setConnectButtonEnabled(bool enabled) override {
        buttonEnabled = enabled;
        recorder_.record(enabled ? "dock.button enabled" : "dock.button disabled");
    }
    // Not logged: only the last text can be checked, not when or how often it was set.
    void setConnectButtonToolTip(const QString& text) override { toolTip = text; }
    void connectOrDisconnect() override { recorder_.record("dock.connectOrDisconnect"); }
    void directConnectionToProfile(const QString& name) override {
        recorder_.record("dock.directConnectionToProfile " + name);
    }
    void setProfileShowName(const QString& name) override { recorder_.record("dock.setProfileShowName " + name); }
    void updateConnectionAwareWidgets() override { recorder_.record("dock.updateConnectionAwareWidgets"); }
    void clearTimerSpeed() override { recorder_.record("dock.clearTimerSpeed"); }
    void fillGotoSettings() override { recorder_.record("dock.fillGotoSettings"); }
    void profilesChanged() override { recorder_.record("dock.profilesChanged"); }
    bool buttonEnabled = true;
    QString toolTip;

  private:
    CallRecorder& recorder_;
};

// Has no recorder; the names come from a list that the test may replace, and imports are followed
// through their paths.
class FakeShellProfiles final : public ShellProfiles {
  public:
    QStringList profileNames() const override { return names; }
    // An empty list gives an empty name here, where taking the first element directly would be
    // invalid.
    QString defaultProfileName() const override { return names.value(0); }
    // Positions start at 0, so "Movil" gives 0 at first, and a name that is not in the list gives
    // -1.
    int indexOfProfile(const QString& name) const override { return int(names.indexOf(name)); }
    QString profileNameForAPN(const QString&) const override { return {}; }
    int importProfileFile(const QString& path) override {
        // The path is kept whatever importAnswer says, and the list of names does not grow, so a
        // test that expects a new profile must add it.
        imported << path;
        return importAnswer;
    }
    bool saveProfiles(QString*) override { return true; }
    // The second name contains "%s", so it would come out altered if it were used as a format
    // string instead of as an argument.
    QStringList names{QStringLiteral("Movil"), QStringLiteral("Casa 100%s")};
    QStringList imported;
    int importAnswer = 0;
};

class FakeShellRegional final : public ShellRegional {
  public:
    QString zone() const override { return zoneName; }
    QString subZone() const override { return subZoneName; }
    QString appName() const override { return QStringLiteral("Pultaro Norvane"); }
    // Fixed, and not derived from zoneName: changing the zone does not change this answer.
    bool isDE() const override { return false; }
    bool showFirstLaunchWarning() const override { return firstLaunchWarning; }
    bool showRoamingWarningPolicy() const override { return roamingPolicy; }
    QString zoneName = QStringLiteral("latam");
    QString subZoneName = QStringLiteral("mx");
    bool firstLaunchWarning = false;
    bool roamingPolicy = true;
};

// Answers alerts from a queue (then with the first button) and keeps them.
class FakeShellAlerts final : public ShellAlerts {
  public:
    AlertAnswer runAlert(const AlertRequest& request) override {
        // The request is stored before the queue is consulted, so alerts that get the default
        // answer are kept as well.
        asked.push_back(request);
        if (answers.empty()) return {};
        // The answer is copied before pop_front, which destroys the element; a reference to it
        // would be left dangling.
        const AlertAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    std::vector<AlertRequest> asked;
    std::deque<AlertAnswer> answers;
};

class FakeWarningPanelView final : public WarningPanelView {
  public:
    WarningPanelResult runPanel(const WarningPanelContent& content) override {
        shown.push_back(content);
        // The same result is given for every panel until the test changes it, unlike the alerts,
        // whose answers are used up one at a time.
        return next;
    }
    std::vector<WarningPanelContent> shown;
    WarningPanelResult next{1, false};
};

// Takes every modem, or none, as the test says; records what it is asked.
class FakeWWANController final : public KVWWANControllerInterface {
  public:
    explicit FakeWWANController(CallRecorder& recorder) : recorder_(recorder) {}
    bool initializeDevice(const std::shared_ptr<KVNetworkDevice>&) override {
        // Logged before answering, so refused devices appear too. The device itself is not kept.
        recorder_.record("wwanController.initializeDevice");
        return acceptDevice;
    }
    bool finalizeDevice() override { return true; }
    // There is no menu, so code that asks for it must accept null.
    QMenu* wwanDeviceMenu() const override { return nullptr; }
    void activatePinWindowController() override { recorder_.record("wwanController.activatePin"); }
    void changePinWindowController() override { recorder_.record("wwanController.changePin"); }
    int searchCarrierWindowControllerWithResult() override { return 0; }
    // This call and the next leave no line in the log, so a test cannot tell whether they were
    // made.
    void changeTechnologySelectionModeAutoOrManual(int) override {}
    void changeTechnologySelectionModeOperator(const QString&) override {}
    void turnOn() override { recorder_.record("wwanController.turnOn"); }
    void turnOff() override { recorder_.record("wwanController.turnOff"); }
    void receiveSleepNote() override { recorder_.record("wwanController.receiveSleepNote"); }
    void receiveWakeNote() override { recorder_.record("wwanController.receiveWakeNote"); }
    bool acceptDevice = true;

  private:
    CallRecorder& recorder_;
};
