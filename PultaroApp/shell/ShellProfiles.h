#pragma once
// The connection profiles as the application delegate sees them: names in
// the user's order, the first being the default.

#include <QString>
#include <QStringList>

class ShellProfiles {
  public:
    virtual ~ShellProfiles() = default;
    virtual QStringList profileNames() const = 0;
    virtual QString defaultProfileName() const = 0;  // "" without profiles
    virtual int indexOfProfile(const QString& name) const = 0;  // -1 when none
    // The profile whose principal sub-profile has this access point name; "".
    virtual QString profileNameForAPN(const QString& apn) const = 0;
    // Imports a profile exchange file: 0 added, 2 kept an existing one, -1 refused.
    virtual int importProfileFile(const QString& path) = 0;
    // Saves the user's profiles; false (with the reason) when that fails.
    virtual bool saveProfiles(QString* error) = 0;
};
