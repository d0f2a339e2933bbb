#pragma once
// The first generation of user profiles, kept in the object store under the
// configuration "UserDefinedProfiles". They are only read, once, to be
// migrated into the profiles file, and then deleted.

#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

#include "platform/objectstore/Database.h"
#include "platform/objectstore/ObjectId.h"
#include "platform/objectstore/StoreStack.h"

inline const QString KVProfilesConfigurationName = QStringLiteral("UserDefinedProfiles");
inline const QString KVUserDefinedProfileEntityName = QStringLiteral("Profile");
inline const QString KVUserDefinedSubProfileEntityName = QStringLiteral("SubProfile");

namespace pn {

// The tables of the model "Profiles": "Profile" (name) and "SubProfile" (the
// settings, and "profile", the key of the profile it belongs to).
objectstore::StoreModel versionOneProfilesModel();

}  // namespace pn

struct KVUserDefinedSubProfile {
    QString apn;
    QString login;
    QString password;  // as stored: encoded with the stored-password codec
    QString primaryDNS;
    QString secondaryDNS;
    QString searchDomains;
    QString proxyAddress;
    QString selectionCriteria;
    int proxyPort = 0;
    bool askPassword = false;
    bool useDNS = false;
    bool useProxy = false;

    // The 16 keys of the first generation's request dictionary.
    QVariantMap asDictionary() const;
};

struct KVUserDefinedProfile {
    objectstore::ObjectId objectId;
    QString name;
    std::vector<KVUserDefinedSubProfile> subProfiles;

    bool isUserDefined() const { return true; }
    // The object's URI text.
    QString profileID() const { return QString::fromStdString(objectId.uri()); }
    // The one sub-profile; null (and logged) when there is not exactly one.
    const KVUserDefinedSubProfile* subProfile() const;
    const KVUserDefinedSubProfile* subProfileForContext() const { return subProfile(); }

    // Every stored profile with its sub-profiles; nothing, with the reason, when the store cannot be read.
    static std::optional<std::vector<KVUserDefinedProfile>> allUserDefinedProfilesInContext(
        objectstore::Database& db, QString* error = nullptr);
    // Deletes the profiles and their sub-profiles in one transaction.
    static bool deleteProfiles(objectstore::Database& db, const std::vector<objectstore::ObjectId>& ids,
                               QString* error = nullptr);
};
