/*
 * Signs the user on to the portal by filling a local page with the credentials and having the
 * workspace open it. launchSecureUrl runs the whole sequence: clear old pages, check the address,
 * obtain credentials, fill and write the page, open it, then time its removal. Any step that fails
 * ends the sequence through fail(), while a cancelled question ends it with only a log line. Login
 * and ask flag are cached at creation, the password at its first successful lookup, and the
 * setters update both cache and store.
 */
#include "PultaroApp/services/signon/PNSecurityManager.h"

#include <utility>

#include "PultaroApp/foundation/system/HelpPages.h"
#include "PultaroApp/services/signon/SignOnFolder.h"
#include "PultaroApp/services/signon/SignOnPage.h"
#include "logcore/LCLogMacros.h"
#include "platform/defaults/Defaults.h"
#include "platform/workspace/Workspace.h"

using pn::signon::LoginPasswordAnswer;
using pn::signon::LoginPasswordPrompt;

// Lookup, store and clear all use this key. Changing either string would leave a password stored
// earlier out of reach.
platform::SecretKey PNSecurityManager::passwordKey() {
    return {QStringLiteral("web-sign-on"), QStringLiteral("portal")};
}

// Only keys without a stored value are seeded, so the user's earlier choices survive. Seeding
// comes before the cached copies are read, and the last step clears pages left by an earlier run.
PNSecurityManager::PNSecurityManager(Services services) : services_(std::move(services)) {
    platform::Defaults& defaults = services_.defaults;
    if (!defaults.hasStoredValue(kEnabledKey)) defaults.set(kEnabledKey, true);
    if (!defaults.hasStoredValue(kLoginKey)) defaults.set(kLoginKey, std::string());
    if (!defaults.hasStoredValue(kAskPasswordKey)) defaults.set(kAskPasswordKey, false);
    login_ = QString::fromStdString(defaults.string(kLoginKey).value_or(std::string()));
    askPassword_ = defaults.boolean(kAskPasswordKey).value_or(false);
    removeOldTemporalFiles();
}

// The pending removal captures `this`, so it must not fire after destruction.
PNSecurityManager::~PNSecurityManager() { services_.scheduler.cancel(pageRemoval_); }

// Read from the defaults at each call rather than cached, unlike the login and the ask flag.
bool PNSecurityManager::enabled() const { return services_.defaults.boolean(kEnabledKey).value_or(true); }

void PNSecurityManager::setEnabled(bool enabled) { services_.defaults.set(kEnabledKey, enabled); }

void PNSecurityManager::setLogin(const QString& login) {
    if (login == login_) return;
    login_ = login;
    services_.defaults.set(kLoginKey, login.toStdString());
}

// `password_` has three states: no value means not read yet, an empty string means the store was
// read and holds none, and other text is the password. Only the first state reaches the store.
QString PNSecurityManager::password() {
    if (password_) return *password_;
    const std::optional<QString> found = services_.secrets.lookup(passwordKey());
    // A locked or unreachable store is asked again next time, not taken as "no password".
    if (const QString problem = services_.secrets.lastProblem(); !problem.isEmpty()) {
        LC_LOG_WARN("(SEC) The portal password could not be read: %s", qUtf8Printable(problem));
        return {};
    }
    password_ = found.value_or(QString());
    return *password_;
}

void PNSecurityManager::setPassword(const QString& password) {
    // Skips the store only when the cached value is known to be equal. While the password is still
    // unread, the new one is written whatever the store holds.
    if (password_ && *password_ == password) return;
    // Cached before it is stored, so the new password serves for this run even when the store
    // fails to keep it and the user is told so.
    password_ = password;
    const bool kept = password.isEmpty()
                          ? services_.secrets.clear(passwordKey())
                          : services_.secrets.store(passwordKey(),
                                                    services_.localize(QStringLiteral("signon.keyring.label")),
                                                    password);
    if (!kept) fail(QStringLiteral("signon.error.password.notkept"), services_.secrets.lastProblem());
}

void PNSecurityManager::setAskPassword(bool ask) {
    askPassword_ = ask;
    services_.defaults.set(kAskPasswordKey, ask);
}

// The order matters: the secret store is consulted only when asking is off and a login exists.
bool PNSecurityManager::shouldAskPassword() { return askPassword_ || login_.isEmpty() || password().isEmpty(); }

std::optional<PNSecurityManager::Credentials> PNSecurityManager::askLoginPass() {
    // Reaching this return means password() gave text, so the second call answers from the cache.
    if (!shouldAskPassword()) return Credentials{login_, password()};
    LoginPasswordPrompt prompt;
    prompt.login = login_;
    prompt.focus = login_.isEmpty() ? LoginPasswordPrompt::Focus::Login : LoginPasswordPrompt::Focus::Password;
    // With asking on, the field starts empty and the box unticked. With asking off, a login "ana"
    // and no stored password, the box is ticked and the focus goes to the password.
    prompt.password = askPassword_ ? QString() : password();
    prompt.remember = !askPassword_;
    const std::optional<LoginPasswordAnswer> answer = asker_ ? asker_->ask(prompt) : std::nullopt;
    if (!answer) return std::nullopt;
    if (answer->remember) {
        setLogin(answer->login);
        setPassword(answer->password);
        // Needed besides the two stores: with the flag still on, shouldAskPassword would ask again
        // although both values are kept.
        setAskPassword(false);
    }
    return Credentials{answer->login, answer->password};
}

void PNSecurityManager::launchSecureUrl(const QUrl& target, const std::optional<QUrl>& login) {
    LC_LOG_INFO("(SEC) Launching an address that signs on");
    removeOldTemporalFiles();
    // The login and password are posted to the target: never in clear text.
    if (target.scheme() != QLatin1String("https")) {
        fail(QStringLiteral("signon.error.nothttps"),
             QStringLiteral("refused an address of scheme \"%1\"").arg(target.scheme()));
        return;
    }
    // Tested before the credentials are needed, so with sign-on off the user is never asked and no
    // page is written.
    if (!enabled()) {
        const QUrl& address = login ? *login : target;
        LC_LOG_INFO("(SEC) Sign-on is off: opening %s directly", qUtf8Printable(address.toDisplayString()));
        openAddress(address);
        return;
    }
    LC_LOG_INFO("(SEC) Sign-on is on: signing on to %s", qUtf8Printable(target.toDisplayString()));
    const std::optional<Credentials> credentials = askLoginPass();
    if (!credentials) {
        LC_LOG_INFO("(SEC) Sign-on cancelled");
        return;
    }
    const QString pageTemplate = pn::signon::readSignOnTemplate(services_.resources);
    if (pageTemplate.isEmpty()) {
        fail(QStringLiteral("signon.error.page"), QStringLiteral("the sign-on template is missing or unreadable"));
        return;
    }
    const pn::signon::SignOnFolder folder = pn::signon::signOnFolder(services_.runtimeFolder);
    if (folder.path.isEmpty()) {
        fail(QStringLiteral("signon.error.runtimefolder"), folder.problem);
        return;
    }
    QString problem;
    const QString path = pn::signon::writeSignOnPage(
        folder.path, pn::signon::fillSignOnPage(pageTemplate, target, credentials->login, credentials->password),
        &problem);
    if (path.isEmpty()) {
        fail(QStringLiteral("signon.error.runtimefolder"), problem);
        return;
    }
    LC_LOG_INFO("(SEC) Opening the sign-on page %s", qUtf8Printable(path));
    if (!services_.workspace.openFile(path)) {
        // The timer is set only after a successful opening, so a page that was not opened is
        // removed here at once.
        removeOldTemporalFiles();
        fail(QStringLiteral("signon.error.notopened"), QStringLiteral("the workspace did not open the page"));
        return;
    }
    // Every page before this one went above, so the timer may clear the folder.
    services_.scheduler.cancel(pageRemoval_);
    // For pages opened at 0 s and 40 s, the first timer would have fired at 60 s, only 20 s after
    // the second opening. Restarted, it fires at 100 s.
    pageRemoval_ = services_.scheduler.after(kPageLifetime, [this] {
        // Cleared first, so the id of a timer that has fired is not cancelled later.
        pageRemoval_ = 0;
        removeOldTemporalFiles();
    });
}

// An unusable runtime folder gives an empty path, for which removeSignOnPages does nothing.
void PNSecurityManager::removeOldTemporalFiles() { pn::signon::removeSignOnPages(signOnFolder()); }

QString PNSecurityManager::signOnFolder() const {
    return pn::signon::signOnFolder(services_.runtimeFolder).path;
}

void PNSecurityManager::showHelp() {
    QString why;
    if (pn::openHelpPage(&services_.workspace, services_.resources,
                         services_.localize(QStringLiteral("file.window.help")), QStringLiteral("kova_060"),
                         QStringLiteral("user_details"), &why) != pn::HelpPageOpening::Opened)
        LC_LOG_INFO("(SEC) Help page not shown: %s", qUtf8Printable(why));
}

void PNSecurityManager::openAddress(const QUrl& address) {
    if (!services_.workspace.openUrl(address))
        fail(QStringLiteral("signon.error.notopened"), QStringLiteral("the workspace did not open the address"));
}

// The user sees only the localized text for `key`; `detail` goes to the log alone. Without
// `reportFailure` the log is the only trace.
void PNSecurityManager::fail(const QString& key, const QString& detail) {
    LC_LOG_WARN("(SEC) %s: %s", qUtf8Printable(key), qUtf8Printable(detail));
    if (services_.reportFailure) services_.reportFailure(services_.localize(key));
}
