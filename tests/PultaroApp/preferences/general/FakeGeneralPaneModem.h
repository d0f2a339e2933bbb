#pragma once
// A modem for the General pane: what it reports is set by the test, changes
// are recorded and taken or refused as the test says.

#include <QStringList>
#include <optional>

#include "PultaroApp/preferences/general/GeneralPaneModem.h"

namespace generaltest {

class FakeGeneralPaneModem final : public pn::GeneralPaneModem {
  public:
    bool present = false;
    bool lte = false;
    bool pinEnabled = true;
    int selectionMode = 0;
    int technologyMode = 0;
    bool refuseChanges = false;
    int searchResult = 0;
    // What the own-number query finds once a modem is present.
    Readiness readinessWhenPresent = Readiness::Ready;
    QStringList calls;

    // The modem is plugged in or out, or reports a new value.
    void report() { emit stateChanged(); }

    bool hasDevice() const override { return present; }
    QString name() const override { return QStringLiteral("Test Stick"); }
    bool isPinEnabled() const override { return pinEnabled; }
    int networkSelectionMode() const override { return selectionMode; }
    int networkTechnologySelectionMode() const override { return technologyMode; }
    bool supportsNetworkTechnologySelectionMode(int mode) const override {
        return mode >= 0 && (mode <= 4 || (lte && mode <= 6));
    }
    bool changeTechnologySelectionMode(int mode) override {
        calls << QStringLiteral("technology %1").arg(mode);
        if (refuseChanges) return false;
        technologyMode = mode;
        return true;
    }
    bool selectCarrierAutomatically() override {
        calls << QStringLiteral("carrier automatic");
        if (refuseChanges) return false;
        selectionMode = 0;
        return true;
    }
    void changeTechnologySelectionModeOperator(const QString& title) override { calls << "tick " + title; }
    int searchCarrierWindowControllerWithResult() override {
        calls << QStringLiteral("search");
        return searchResult;
    }
    void activatePinWindowController() override {
        calls << QStringLiteral("pin sheet");
        pinEnabled = !pinEnabled;
    }
    void changePinWindowController() override { calls << QStringLiteral("change pin"); }
    Readiness readiness() const override { return present ? readinessWhenPresent : Readiness::NoModem; }
    bool sendText(const QString& text, const QString& recipient) override {
        calls << QStringLiteral("text %1 to %2").arg(text, recipient);
        return true;
    }
};

}  // namespace generaltest
