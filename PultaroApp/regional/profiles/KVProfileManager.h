#pragma once
// The ordered list of connection profiles: the operator's (from the regional
// document, or from a downloaded update file) and the user's own (the file
// "Profilesv2.xml"), plus a one-time migration of two older stores. The user
// default "profilesOrder" keeps the user's order; its first entry is the
// default profile. Main thread only.
//
// Whatever is migrated is written to "Profilesv2.xml" before its source is
// deleted, and that file is only ever replaced whole.

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/ManagerLoading.h"
#include "PultaroApp/regional/profiles/ListManagerEnvironment.h"
#include "PultaroApp/regional/profiles/KVProfileManagerNotifications.h"
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/regional/profiles/KVProfilev2.h"
#include "PultaroApp/regional/profiles/OperatorAndUserListLoading.h"

struct KVUserDefinedProfile;

inline const QString KVProfilesOrderKey = QStringLiteral("profilesOrder");
inline const QString KVDefaultProfileIDKey = QStringLiteral("default.profile.id");
inline const QString KVRSSDidProfileUpdateKey = QStringLiteral("PNRSSDidProfileUpdate");
inline const QString KVRSSConnectionUpdateFileKey = QStringLiteral("PNRSSConnectionUpdateFile");
inline const QString KVUserProfilesFileName = QStringLiteral("Profilesv2.xml");
inline constexpr int KVNoProfileErrorCode = 70;
// A profile file that could not be imported, read or written.
inline constexpr int KVProfileFileErrorCode = 71;

namespace pn {

// The previous product generation's preferences file, read once for its profiles.
QString defaultOldPreferencesPath();

}  // namespace pn

class KVProfileManager final : public QObject, public ProfileLoading, private OperatorAndUserListLoading {
    Q_OBJECT
  public:
    using ProfilePointer = std::shared_ptr<KVProfilev2>;
    using Localizer = ListManagerEnvironment::Localizer;

    struct Environment : ListManagerEnvironment {
        QString supportFolder;       // where "Profilesv2.xml" lives
        QString oldPreferencesPath;  // see pn::defaultOldPreferencesPath()
    };

    explicit KVProfileManager(Environment environment, QObject* parent = nullptr);
    ~KVProfileManager() override;

    // The list. Profiles are shared so that a holder keeps a removed one alive.
    const std::vector<ProfilePointer>& getProfiles() const { return profiles_; }
    int countOfProfiles() const { return static_cast<int>(profiles_.size()); }
    KVProfilev2* objectInProfilesAtIndex(int index) const { return profiles_.at(size_t(index)).get(); }
    void insertObjectInProfilesAtIndex(ProfilePointer profile, int index);
    ProfilePointer removeObjectFromProfilesAtIndex(int index);

    // (Re)builds the list, the order and the default, then posts "ProfilesDidLoad".
    void loadProfiles() override;

    // A new user profile from the regional template, named after "New
    // connection" and appended; null when the template cannot be read.
    KVUserDefinedProfilev2* createNewUserDefinedProfile();
    // A new user profile with the settings `profile` has for `context` (an
    // operator profile's for that SIM), under its name or, when that is
    // taken, the first free "<name> 1", "<name> 2", ...; appended to the list
    // and the order, not saved.
    KVUserDefinedProfilev2* createDuplicateOfProfile(const KVProfilev2& profile, const KVProfileContext& context);
    // Imports one exchange file: 0 added, 2 kept the existing profile of that
    // name, -1 refused (the reason goes to `error`; the caller presents the
    // refusal, no alert is shown here).
    int createNewUserDefinedProfileFromFile(const QString& path, QString* error = nullptr);
    // Removes the profile from the list and the order; saves when it was the
    // user's, presenting a failed save.
    void removeProfile(const KVProfilev2* profile);
    // The password the user gave at the connect of the profile named `name`:
    // a profile whose stored password was lost keeps it (see
    // KVSubProfilev2::keepPasswordGivenAtConnect) and the profiles file is
    // saved, a failed save presented.
    void passwordGivenAtConnect(const QString& name, const QString& password);

    KVProfilev2* profileFromName(const QString& name) const;
    int indexOfProfileWithName(const QString& name) const;  // -1 when none
    // The first profile, in the user's order, whose principal sub-profile has this APN.
    KVProfilev2* profileFromAPN(const QString& apn) const;
    // These three compare names as the profiles file keeps them, trimmed of
    // blanks, since " Casa" and "Casa" read back as one name. Whoever gives a
    // name through KVProfilev2::setName (the profile editor, when it exists)
    // must check it with isUniqueTheNameOfProfile first.
    // The profile's trimmed name, or the first of "<name> 1", "<name> 2", … no other profile has.
    QString uniqueNameForProfile(const KVProfilev2& profile) const;
    // Another profile with the same name, or null.
    KVProfilev2* profileisUniqueTheNameOfProfile(const KVProfilev2& profile) const;
    bool isUniqueTheNameOfProfile(const KVProfilev2& profile) const;

    QStringList profilesOrder() const;
    // Stores the order as given (the preferences reorder the list with it).
    void setProfilesOrder(const QStringList& order) { storeOrder(order); }
    void addNewProfileToOrderedList(const QString& name);
    void removeProfileFromOrderedList(const QString& name);
    void addAllProfilesToOrderProfiles();
    bool checkOrderedValues(const QStringList& order) const;

    // The profile named first in the order, once a default has been set.
    KVProfilev2* defaultProfile() const;
    void setDefaultProfile(const KVProfilev2& profile);
    // Takes the name as the default when it already stands first in the order.
    void setDefaultProfileFromName(const QString& name);

    // Replaces "Profilesv2.xml" with the user profiles of the list (an empty
    // list leaves no file). Names are written trimmed of blanks; the list and
    // the order are left as they are, and the next load reads the order's
    // names trimmed too. False, keeping the former file, when a profile cannot
    // be written (see KVProfileXMLCodec::exportProfiles) or when a damaged
    // file that could not be set aside stands in its place.
    bool saveUserDefinedProfiles(QString* error = nullptr);
    // Replaces the operator profiles with those of the downloaded update file,
    // keeping the user's order and default. A file that is missing or refused
    // changes nothing, and a refused one is presented; answers whether the
    // update was taken.
    bool UpdateConnections();
    // True while a load or an update rebuilds the list: the profiles it
    // removes come back before "ProfilesDidLoad" is posted.
    bool isRebuildingList() const { return rebuildingList_; }

    QString userProfilesPath() const;

  signals:
    void profileInserted(int index);
    void profileRemoved(int index);

  private:
    // What became of one profile of an older store. Its source may go once
    // the profiles file is written, unless it was not migrated.
    enum class OldProfileFate { Migrated, AlreadyPresent, NotMigrated };

    void appendProfile(ProfilePointer profile);
    // The list's load (OperatorAndUserListLoading): the update's profiles or
    // the regional ones, then the user's from "Profilesv2.xml".
    void emptyList() override;
    bool appendUpdateEntries() override;
    void appendRegionalEntries() override { loadRegionalProfiles(); }
    void appendUserEntries() override { loadUserDefinedProfiles(); }
    void loadRegionalProfiles();
    std::optional<std::vector<ProfilePointer>> readUpdateProfiles(QString* error) const;
    void loadUserDefinedProfiles();
    std::vector<KVUserDefinedProfile> readVersionOneProfiles();
    void deleteVersionOneProfiles(const std::vector<KVUserDefinedProfile>& migrated);
    OldProfileFate migrateUserDefinedProfile(const KVUserDefinedProfile& old);
    void loadOldVersionProfiles();
    OldProfileFate importOldProfile(const plist::Dictionary& entry);
    // The clear text of a stored password; one that does not decode, or that
    // no connection could use, is not carried over in any form: it is
    // logged, and the next connect asks.
    void carryStoredPassword(KVUserDefinedProfilev2& profile, const QString& stored);
    // Migrated, when the profiles file can hold the profile just made of an
    // older store's entry; otherwise it leaves the list and the order again,
    // logged, and its entry is not migrated.
    OldProfileFate keptIfWritable(const KVUserDefinedProfilev2& profile);
    KVUserDefinedProfilev2* createNamedUserProfile(const QString& name);
    void keepOrderAfterUpdate();
    std::optional<QStringList> storedOrder() const;
    void storeOrder(const QStringList& order);
    QString text(const QString& key) const { return env_.text(key); }
    // Presents a failed profiles file: the description is a strings-table key.
    void presentFailure(const QString& descriptionKey, const QString& detail);

    Environment env_;
    KVProfileXMLCodec codec_;
    std::vector<ProfilePointer> profiles_;
    // Set at load when "Profilesv2.xml" could not be read nor set aside:
    // nothing is saved over it until a later load moves it out of the way.
    bool damagedFileInPlace_ = false;
    bool rebuildingList_ = false;
};
