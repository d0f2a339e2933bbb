/*
 * Draws the password prompt in three states and the Services pane on two of its tabs. A prompt is
 * only data given to a new panel, so these states need no sign-on behind them. The pane works with
 * fixed sign-on answers, an empty service list and a preset phone number; these are made before
 * it, because it is given references or pointers to them, and they outlast it.
 */
#include "tools/uishot/SignOnShots.h"

#include <QCoreApplication>
#include <QTabWidget>

#include "PultaroApp/foundation/strings/StringsTables.h"
#include "PultaroApp/preferences/KVServicesPreferencesPane.h"
#include "PultaroApp/services/contracts/ServiceRegistry.h"
#include "PultaroApp/services/signon/SignOnSettings.h"
#include "PultaroApp/services/signon/ui/PNAskPasswordPanel.h"
#include "platform/defaults/Defaults.h"
#include "tools/uishot/RenderWidget.h"
#include "tools/uishot/SceneHelpers.h"

namespace uishot {

namespace {

using pn::signon::LoginPasswordPrompt;

QImage renderPanel(const LoginPasswordPrompt& prompt, qreal scale) {
    PNAskPasswordPanel panel(localized, [] {});
    panel.present(prompt);
    panel.show();
    QCoreApplication::processEvents();
    return renderWidget(panel, scale, kBackground);
}

// Keeps nothing: a service that is added does not appear in either list.
class NoServices final : public ServiceRegistry {
  public:
    void addService(std::shared_ptr<KVService>) override {}
    std::vector<std::shared_ptr<KVService>> services() const override { return {}; }
    QMap<QString, std::shared_ptr<KVService>> servicesById() const override { return {}; }
};

// The setters drop what they get, so the pane cannot change what a shot shows.
class SceneSignOn final : public pn::signon::SignOnSettings {
  public:
    bool enabled() const override { return true; }
    void setEnabled(bool) override {}
    QString login() const override { return QStringLiteral("ana.garcia"); }
    void setLogin(const QString&) override {}
    QString password() override { return QStringLiteral("contraseña"); }
    void setPassword(const QString&) override {}
    bool askPassword() const override { return false; }
    void setAskPassword(bool) override {}
};

// The Services pane's user-details tab, as Spain's operator shows it, or
// the services tab with the sign-on settings below them, as elsewhere.
QImage renderSettings(bool userDetails, qreal scale) {
    NoServices services;
    SceneSignOn signOn;
    platform::Defaults defaults = platform::Defaults::inMemory();
    // Stored before the pane is made, so the number is there whenever the pane reads it.
    defaults.set(KVServicesPreferencesPane::kPhoneNumberKey, std::string("612345678"));
    KVServicesPreferencesPane pane(services, localized(QStringLiteral("preferences.toolbar.services.label")), QIcon(),
                                   {}, &defaults, localized);
    // The settings and the choice of tab are given before view() is called, so they are known by
    // the time the view is needed.
    pane.setSignOnSettings(&signOn);
    pane.setShowUserDetail(userDetails);
    QWidget* view = pane.view();
    // Tab 1 holds the user's details and tab 0 the services. The lookup needs a tab widget named
    // "mainTab" in the view.
    view->findChild<QTabWidget*>(QStringLiteral("mainTab"))->setCurrentIndex(userDetails ? 1 : 0);
    view->show();
    QCoreApplication::processEvents();
    return renderWidget(*view, scale, kBackground);
}

}  // namespace

QList<std::pair<QString, QImage>> renderSignOnShots(qreal scale) {
    using Focus = LoginPasswordPrompt::Focus;
    // The focus is on the login when both fields are empty and on the password once a login is
    // given.
    return {
        {QStringLiteral("ask-empty"), renderPanel({QString(), QString(), true, Focus::Login}, scale)},
        {QStringLiteral("ask-filled"),
         renderPanel({QStringLiteral("ana.garcia"), QStringLiteral("contraseña"), true, Focus::Password}, scale)},
        {QStringLiteral("ask-remember-off"),
         renderPanel({QStringLiteral("ana.garcia"), QString(), false, Focus::Password}, scale)},
        {QStringLiteral("settings"), renderSettings(true, scale)},
        {QStringLiteral("settings-services"), renderSettings(false, scale)},
    };
}

}  // namespace uishot
