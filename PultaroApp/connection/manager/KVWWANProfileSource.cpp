/*
 * Supplies the WWAN profiles: the base class passes a password given at connect to the named
 * profile's sub-profile, while the adapter forwards each call to the profile manager.
 */
#include "PultaroApp/connection/manager/KVWWANProfileSource.h"

#include "PultaroApp/regional/profiles/KVProfileManager.h"

// Does nothing for an unknown name, a profile that isn't user-defined or one without a
// sub-profile.
void KVWWANProfileSource::passwordGivenAtConnect(const QString& name, const QString& password) {
    KVProfilev2* profile = profileFromName(name);
    if (KVSubProfilev2* sub = profile && profile->isUserDefined() ? profile->subProfile() : nullptr)
        sub->keepPasswordGivenAtConnect(password);
}

QStringList KVProfileManagerProfiles::profilesOrder() const { return profiles_.profilesOrder(); }

std::vector<std::shared_ptr<KVProfilev2>> KVProfileManagerProfiles::profiles() const {
    return profiles_.getProfiles();
}

KVProfilev2* KVProfileManagerProfiles::profileFromName(const QString& name) const {
    return profiles_.profileFromName(name);
}

void KVProfileManagerProfiles::passwordGivenAtConnect(const QString& name, const QString& password) {
    profiles_.passwordGivenAtConnect(name, password);
}
