#pragma once
// Opens an operator page that needs the user's portal login: the web sign-on
// manager answers it.

#include <QUrl>
#include <optional>

class SecureUrlLauncher {
  public:
    virtual ~SecureUrlLauncher() = default;
    // `login` is the separate sign-on address some pages have; it is opened
    // instead of `target` when sign-on is switched off.
    virtual void launchSecureUrl(const QUrl& target, const std::optional<QUrl>& login) = 0;
};
