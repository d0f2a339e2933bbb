/*
 * Three thin adapters that forward calls to objects they hold by reference, so those objects must
 * outlive them. The regional and profile views cache nothing: a question is passed on when it is
 * asked, and a change in the manager shows at the next call. The alerts adapter works the other
 * way round, letting the profile manager raise alerts without knowing the shell's classes.
 */
#pragma once
// The shell's small views of the regional manager and the profile manager,
// and the profile manager's alerts over the shell's alerts.

#include "PultaroApp/regional/KVRegionalMananager.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfileManagerAlerts.h"
#include "PultaroApp/shell/PNVisualNotification.h"
#include "PultaroApp/shell/ShellProfiles.h"
#include "PultaroApp/shell/ShellRegional.h"

// References are all this header needs of these two, so declarations are enough; the source file
// includes the definitions.
class ShellAlerts;
class UserAlerts;

class RegionalShellAnswers final : public ShellRegional {
  public:
    explicit RegionalShellAnswers(const KVRegionalMananager& regional) : regional_(regional) {}
    QString zone() const override { return regional_.zone(); }
    QString subZone() const override { return regional_.subZone(); }
    QString appName() const override { return regional_.appName(); }
    bool isDE() const override { return regional_.isDE(); }
    bool showFirstLaunchWarning() const override { return regional_.regionalZORVShowWarning(); }
    bool showRoamingWarningPolicy() const override {
        return regional_.isDefaultCheckPolicy(QStringLiteral("show-roaming-warning"));
    }
    // Not part of ShellRegional, so a caller needs the concrete type. The five answers are passed
    // by position: their order must match what ToastZone expects, since two swapped flags would
    // still compile.
    ToastZone toastZone() const {
        return {regional_.isDE(), regional_.isZodaZO(), regional_.isKyraUK(), regional_.isDAX(), regional_.isLATAM()};
    }

  private:
    const KVRegionalMananager& regional_;
};

class ProfileManagerChoices final : public ShellProfiles {
  public:
    explicit ProfileManagerChoices(KVProfileManager& profiles) : profiles_(profiles) {}
    QStringList profileNames() const override;
    QString defaultProfileName() const override;
    int indexOfProfile(const QString& name) const override { return profiles_.indexOfProfileWithName(name); }
    QString profileNameForAPN(const QString& apn) const override;
    int importProfileFile(const QString& path) override;
    bool saveProfiles(QString* error) override { return profiles_.saveUserDefinedProfiles(error); }

  private:
    KVProfileManager& profiles_;
};

class ShellProfileManagerAlerts final : public KVProfileManagerAlerts {
  public:
    ShellProfileManagerAlerts(ShellAlerts& alerts, UserAlerts& fatal, std::function<QString(const QString&)> localize)
        : alerts_(alerts), fatal_(fatal), localize_(std::move(localize)) {}
    int runWarningAlert(const QString& messageKey, const QString& informativeKey,
                        const QStringList& buttonKeys) override;
    void presentError(const Error& error) override;
    void presentErrorAndTerminate(const Error& error) override;

  private:
    ShellAlerts& alerts_;
    UserAlerts& fatal_;
    // Turns a text key into the text shown. It must be set before a warning is run, because
    // calling an empty std::function throws.
    std::function<QString(const QString&)> localize_;
};
