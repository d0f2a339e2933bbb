#pragma once
// What the WWAN interface's tests share: the application object, the
// recording alerts and the texts the dialogs show.

#include <gtest/gtest.h>

#include <QApplication>
#include <QStringList>

#include "PultaroApp/shell/contracts/UserAlerts.h"
#include "PultaroApp/shell/wwan/ShellTexts.h"

inline void ensureWWANTestApplication() {
    static int argc = 1;
    static char name[] = "shell_wwan_test";
    static char* argv[] = {name, nullptr};
    if (qApp == nullptr) new QApplication(argc, argv);
}

// Records each alert as "title | message"; answers `answer`.
class RecordingUserAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString&, const QString&) override {
        alerts << title + " | " + message;
        return answer;
    }
    void presentErrorAndTerminate(const Error&) override { alerts << "fatal"; }
    QStringList alerts;
    bool answer = true;
};

inline QString text(const char* key) { return pn::localizedText(key); }
