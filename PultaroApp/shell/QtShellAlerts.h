#pragma once
// The alerts on screen: message boxes for the shell's questions and the
// regional manager's fatal error, and the warning panel's dialog. Where no
// one can answer (Qt's offscreen platform) an alert is written to the log
// and standard error and takes its default answer.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "PultaroApp/shell/PNWarningController.h"
#include "PultaroApp/shell/ShellAlerts.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"

class QtShellAlerts final : public ShellAlerts, public UserAlerts {
  public:
    // `canShow` false: no one can answer (by default, on Qt's offscreen platform).
    explicit QtShellAlerts(std::function<bool()> canShow = &QtShellAlerts::canShowAlerts)
        : canShow_(std::move(canShow)) {}
    // The window the alerts belong to (the dock): they open beside it and in
    // front of it, unless another of the application's windows is the active
    // one, which they then open over. None: they open where the screen
    // places them.
    void setParentWindow(QWidget* window) { parentWindow_ = window; }

    AlertAnswer runAlert(const AlertRequest& request) override;
    bool runModalAlert(const QString& title, const QString& message, const QString& defaultButton,
                       const QString& alternateButton) override;
    // Shows the error, then ends the event loop with status 1.
    void presentErrorAndTerminate(const Error& error) override;

    // True when alerts can be shown to someone.
    static bool canShowAlerts();

  private:
    std::function<bool()> canShow_;
    QPointer<QWidget> parentWindow_;
};

class WarningPanelDialog final : public WarningPanelView {
  public:
    WarningPanelResult runPanel(const WarningPanelContent& content) override;

  private:
    QString title_;  // the panel keeps its last title
};
