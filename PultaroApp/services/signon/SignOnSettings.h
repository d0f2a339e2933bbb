#pragma once
// The web sign-on settings as the Services pane edits them.

#include <QString>

namespace pn::signon {

class SignOnSettings {
  public:
    virtual ~SignOnSettings() = default;
    // Sign-on is used at all.
    virtual bool enabled() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual QString login() const = 0;
    virtual void setLogin(const QString& login) = 0;
    virtual QString password() = 0;
    virtual void setPassword(const QString& password) = 0;
    // Ask for the password at every sign-on.
    virtual bool askPassword() const = 0;
    virtual void setAskPassword(bool ask) = 0;
};

}  // namespace pn::signon
