#pragma once
// The web sign-on manager: keeps the operator portal's login (user defaults)
// and password (the secret store, never the defaults, never a log), asks for
// them when needed, and opens an operator page through a sign-on page that
// posts them to the portal: written for the user alone into our runtime
// folder (see SignOnFolder.h), opened in the desktop's browser, and removed
// a minute after it was opened, at creation, before each sign-on and at quit.
// The credentials are posted over https only.
//
// User defaults, seeded when absent: "PNSecurityManagerEnabled" (YES),
// "securityManagerLogin" (""), "securityManagerAskPassword" (NO).
//
// Main thread only; one for the application.

#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "PultaroApp/services/SecureUrlLauncher.h"
#include "PultaroApp/services/signon/LoginPasswordAsker.h"
#include "PultaroApp/services/signon/SignOnSettings.h"
#include "platform/secrets/SecretStore.h"

#include "platform/scheduler/Scheduler.h"

namespace platform {
class Defaults;
class Workspace;
}  // namespace platform

class PNSecurityManager final : public SecureUrlLauncher, public pn::signon::SignOnSettings {
  public:
    struct Services {
        platform::Defaults& defaults;
        platform::SecretStore& secrets;
        platform::Workspace& workspace;
        // Runs the removal of an opened page.
        platform::Scheduler& scheduler;
        // The zone's resources: the page template and the help pages.
        QString resources;
        // What $XDG_RUNTIME_DIR says (empty when unset).
        QString runtimeFolder;
        std::function<QString(const QString& key)> localize;
        // Tells the user why a page could not be opened.
        std::function<void(const QString& message)> reportFailure;
    };

    static constexpr const char* kEnabledKey = "PNSecurityManagerEnabled";
    static constexpr const char* kLoginKey = "securityManagerLogin";
    static constexpr const char* kAskPasswordKey = "securityManagerAskPassword";
    // Where the password is filed in the secret store.
    static platform::SecretKey passwordKey();
    // Long enough for the browser to read the page and post it.
    static constexpr platform::Duration kPageLifetime{60'000};

    explicit PNSecurityManager(Services services);
    ~PNSecurityManager() override;

    // Who asks the user; none (no display): every question is taken as cancelled.
    void setAsker(pn::signon::LoginPasswordAsker* asker) { asker_ = asker; }

    // SignOnSettings
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    QString login() const override { return login_; }
    void setLogin(const QString& login) override;
    // Read from the secret store when first asked for; a lookup that failed
    // is tried again at the next question.
    QString password() override;
    // An empty password is forgotten rather than kept.
    void setPassword(const QString& password) override;
    bool askPassword() const override { return askPassword_; }
    void setAskPassword(bool ask) override;

    // Asked every time, or the login or the password is missing.
    bool shouldAskPassword();
    struct Credentials {
        QString login;
        QString password;
    };
    // The stored login and password, or the user's (asked when
    // shouldAskPassword); none when the user cancelled. A remembered answer
    // is stored and stops the asking; otherwise nothing changes.
    std::optional<Credentials> askLoginPass();

    // SecureUrlLauncher: a `target` that is not https is refused. With
    // sign-on off, opens `login` when given, else `target`; with it on, asks
    // when needed and opens a sign-on page for `target`. What fails is
    // logged and reported to the user once.
    void launchSecureUrl(const QUrl& target, const std::optional<QUrl>& login) override;

    // Removes the sign-on pages written before.
    void removeOldTemporalFiles();
    // The help page on the user's details.
    void showHelp();

    // Our folder for the pages (empty when the runtime folder is unusable).
    QString signOnFolder() const;

  private:
    void openAddress(const QUrl& address);
    void fail(const QString& key, const QString& detail);

    Services services_;
    pn::signon::LoginPasswordAsker* asker_ = nullptr;
    QString login_;
    std::optional<QString> password_;
    bool askPassword_ = false;
    platform::TimerId pageRemoval_ = 0;
};
