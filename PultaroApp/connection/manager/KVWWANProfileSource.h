#pragma once
// Where the network manager takes the WWAN connection profiles from: the
// profile manager in the application (KVProfileManagerProfiles), a list of
// its own in tests.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "PultaroApp/regional/profiles/KVProfilev2.h"

class KVProfileManager;

class KVWWANProfileSource {
  public:
    virtual ~KVWWANProfileSource() = default;
    // The user's order of profile names ("profilesOrder"); the first is the default.
    virtual QStringList profilesOrder() const = 0;
    // Every profile, in the list's order.
    virtual std::vector<std::shared_ptr<KVProfilev2>> profiles() const = 0;
    // The first profile with exactly this name, or null.
    virtual KVProfilev2* profileFromName(const QString& name) const = 0;
    // The password the user gave at the connect of the profile named
    // `name`: a profile whose stored password was lost keeps it.
    virtual void passwordGivenAtConnect(const QString& name, const QString& password);
};

// The profile manager as the network manager's source; the manager outlives it.
class KVProfileManagerProfiles final : public KVWWANProfileSource {
  public:
    explicit KVProfileManagerProfiles(KVProfileManager& profiles) : profiles_(profiles) {}
    QStringList profilesOrder() const override;
    std::vector<std::shared_ptr<KVProfilev2>> profiles() const override;
    KVProfilev2* profileFromName(const QString& name) const override;
    // Kept, and the profiles file saved.
    void passwordGivenAtConnect(const QString& name, const QString& password) override;

  private:
    KVProfileManager& profiles_;
};
