#include "PultaroApp/connection/manager/KVWWANProfileSource.h"

#include "PultaroApp/regional/profiles/KVProfileManager.h"

QStringList KVProfileManagerProfiles::profilesOrder() const { return profiles_.profilesOrder(); }

std::vector<std::shared_ptr<KVProfilev2>> KVProfileManagerProfiles::profiles() const {
    return profiles_.getProfiles();
}

KVProfilev2* KVProfileManagerProfiles::profileFromName(const QString& name) const {
    return profiles_.profileFromName(name);
}
