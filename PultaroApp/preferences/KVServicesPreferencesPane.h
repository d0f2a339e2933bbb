#pragma once
// The Services pane of the preferences window: one tab per service of the
// service list that has a settings view (the service's own), in the list's
// order, each tab filed under the service's uid. The tabs are made when the
// pane's view is first built, after the launch has filled the list; a
// service asked for before that is selected once they exist.
//
// Where the operator wants it (the regional manager says so), a second tab
// "user_details" takes the user's mobile phone number, digits only, kept in
// the user defaults and in the SIM's record, where the General pane's "My
// details" reads it, and the web sign-on settings (enabled, portal login and
// password, ask every time), edited through the sign-on manager; elsewhere
// the services stand alone, without tabs, with the sign-on settings below
// them. Those settings show the manager's values each time they come into
// view.

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/preferences/contracts/PreferencesWindow.h"

class KVDockable;
class QLineEdit;
class QTabWidget;
class ServiceRegistry;

namespace pn::signon {
class SignOnSettings;
}

namespace platform {
class Defaults;
}

class KVServicesPreferencesPane final : public KVPreferencesViewController,
                                        public ServicesPreferencePane,
                                        public ServiceSelectingPane {
  public:
    // `title` is the toolbar label; `displayName` the name a service's tab
    // shows; `defaults` keep the number of the user-details tab and
    // `localize` gives its texts.
    KVServicesPreferencesPane(const ServiceRegistry& services, QString title, QIcon image,
                              std::function<QString(const KVDockable&)> displayName,
                              platform::Defaults* defaults = nullptr,
                              std::function<QString(const QString&)> localize = {});

    // The phone number of the SIM in use, as the accounting keeps it: `read`
    // answers none while no SIM has a record (the user default stands in).
    struct SimPhoneNumber {
        std::function<std::optional<QString>()> read;
        std::function<void(const QString&)> write;
    };
    void setSimPhoneNumber(SimPhoneNumber number) { simPhoneNumber_ = std::move(number); }
    // The sign-on manager the pane edits; none: no sign-on settings.
    void setSignOnSettings(pn::signon::SignOnSettings* signOn) { signOn_ = signOn; }

    void setShowUserDetail(bool show) override;
    bool showUserDetail() const { return showUserDetail_; }
    // The user default the phone number field edits.
    static constexpr const char* kPhoneNumberKey = "billing_mobile_number";
    // The decimal digits of a typed number, in order, no more than a phone
    // number holds (what is pasted beyond that is cut).
    static QString digitsOnly(const QString& typed);
    // The identifiers of the main tabs ("services", "user_details").
    QStringList mainTabIdentifiers() const;

    void selectService(const QString& uid) override;
    // The uids of the tabs, and of the one on show ("" before the view is built).
    QStringList serviceTabIdentifiers() const;
    QString selectedServiceIdentifier() const;

  protected:
    QWidget* makeView() override;

  private:
    QWidget* makeInstalledServicesList(QWidget* tab);
    QWidget* makeUserDetailsTab();
    QWidget* makeSignOnSettings();
    void reloadSignOnSettings();
    void applyUserDetailTab();
    void phoneNumberEdited(const QString& typed);
    QString text(const QString& key) const { return localize_ ? localize_(key) : key; }

    const ServiceRegistry& services_;
    std::function<QString(const KVDockable&)> displayName_;
    platform::Defaults* defaults_;
    std::function<QString(const QString&)> localize_;
    bool showUserDetail_ = false;
    QString pendingService_;
    QTabWidget* mainTab_ = nullptr;
    QTabWidget* serviceDetailsTabs_ = nullptr;
    QWidget* servicesTab_ = nullptr;
    QWidget* userDetailsTab_ = nullptr;
    QWidget* signOnGroup_ = nullptr;
    QLineEdit* phoneNumberTextField_ = nullptr;
    SimPhoneNumber simPhoneNumber_;
    pn::signon::SignOnSettings* signOn_ = nullptr;
};
