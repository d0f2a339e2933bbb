#pragma once
// The question for the portal login and password, as the sign-on manager
// puts it; the ask-password panel (ui/) answers it modally.

#include <QString>
#include <optional>

namespace pn::signon {

struct LoginPasswordPrompt {
    QString login;
    QString password;
    bool remember = false;  // the "remember" check box starts on
    enum class Focus { Login, Password } focus = Focus::Login;
};

struct LoginPasswordAnswer {
    QString login;
    QString password;
    bool remember = false;
};

// The panel's accept button is enabled exactly when both fields hold text.
inline bool acceptEnabled(const QString& login, const QString& password) {
    return !login.isEmpty() && !password.isEmpty();
}

class LoginPasswordAsker {
  public:
    virtual ~LoginPasswordAsker() = default;
    // Shows the prompt and waits for the user; none when cancelled.
    virtual std::optional<LoginPasswordAnswer> ask(const LoginPasswordPrompt& prompt) = 0;
};

}  // namespace pn::signon
