#pragma once
// The per-operator answers the application shell needs, read from the
// regional manager once its document is loaded.

#include <QString>

class ShellRegional {
  public:
    virtual ~ShellRegional() = default;
    virtual QString zone() const = 0;     // lower case
    virtual QString subZone() const = 0;  // lower case
    virtual QString appName() const = 0;
    virtual bool isDE() const = 0;
    virtual bool showFirstLaunchWarning() const = 0;
    virtual bool showRoamingWarningPolicy() const = 0;
};
