/*
 * Reads user profiles from the version-one tables into plain values, renders their settings as a
 * request map and deletes them by row key. Loading runs two queries, profiles first, then
 * sub-profiles attached to their owners; subProfile() then answers the single child whose
 * asDictionary() gives the map. Passwords stay in their stored form throughout. The values are
 * copies, so later database changes do not show in them.
 */
#include "PultaroApp/regional/profiles/KVUserDefinedProfile.h"


#include "PultaroApp/regional/profiles/ConnectionRequestKeys.h"
#include "logcore/LCLogMacros.h"
#include "platform/objectstore/OwnedRows.h"
#include "platform/objectstore/Transaction.h"

using objectstore::Database;
using objectstore::Statement;

namespace pn {

// Describes the schema and how to reach it. A store already at version 1 or above is left alone,
// and IF NOT EXISTS lets the creation run where the tables are already present.
objectstore::StoreModel versionOneProfilesModel() {
    return {"Profiles", 1, [](Database& db, int fromVersion, std::string&) {
                if (fromVersion >= 1) return true;
                return db.execute(
                    "CREATE TABLE IF NOT EXISTS Profile ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT);"
                    "CREATE TABLE IF NOT EXISTS SubProfile ("
                    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
                    " profile INTEGER REFERENCES Profile(id) ON DELETE CASCADE,"
                    " apn TEXT, login TEXT, password TEXT, primaryDNS TEXT, secondaryDNS TEXT,"
                    " searchDomains TEXT, proxyAddress TEXT, selectionCriteria TEXT,"
                    " proxyPort INTEGER, askPassword INTEGER, useDNS INTEGER, useProxy INTEGER);");
            }};
}

}  // namespace pn

// Carries only the one generic proxy, since this record has no per-protocol hosts, and has no
// counterpart to askPasswordOnce.
QVariantMap KVUserDefinedSubProfile::asDictionary() const {
    auto text = [](const QString& value) { return value.isNull() ? QStringLiteral("") : value; };
    QVariantMap d;
    d.insert(pn::request::key(pn::request::kNameKey), QStringLiteral(""));
    d.insert(pn::request::key(pn::request::kLoginKey), text(login));
    // The stored form is already the encoded one the dictionary carries.
    d.insert(pn::request::key(pn::request::kPasswordKey), text(password));
    d.insert(pn::request::key(pn::request::kAPNKey), text(apn));
    d.insert(pn::request::key(pn::request::kLongAPNKey), text(apn));
    d.insert(pn::request::key(pn::request::kAutomaticDNSKey), !useDNS);
    d.insert(pn::request::key(pn::request::kUseProxyKey), useProxy);
    d.insert(pn::request::key(pn::request::kCustomProfileKey), true);
    d.insert(pn::request::key(pn::request::kCypheredPasswordKey), false);
    d.insert(pn::request::key(pn::request::kAskPasswordKey), askPassword);
    d.insert(pn::request::key(pn::request::kPrimaryDNSKey), text(primaryDNS));
    d.insert(pn::request::key(pn::request::kSecondaryDNSKey), text(secondaryDNS));
    d.insert(pn::request::key(pn::request::kSearchDomainsKey), text(searchDomains));
    d.insert(pn::request::key(pn::request::kProxyAddressKey), text(proxyAddress));
    d.insert(pn::request::key(pn::request::kProxyPortKey), proxyPort);
    d.insert(pn::request::key(pn::request::kErasableKey), false);
    return d;
}

// Zero or several sub-profiles both give null, so callers must test the result. The pointer leads
// into the vector and is valid only while that vector is unchanged.
const KVUserDefinedSubProfile* KVUserDefinedProfile::subProfile() const {
    if (subProfiles.size() != 1) {
        LC_LOG_VERBOSE("ERROR: Invalid subprofile count for user defined profile");
        return nullptr;
    }
    return &subProfiles.front();
}

namespace {

// Keeps SQL NULL as a null QString, distinct from a stored empty text.
QString column(const Statement& st, int index) {
    auto text = st.text(index);
    return text ? QString::fromStdString(*text) : QString();
}

// Call it straight after the failing operation, while lastError() still describes that failure.
bool fail(QString* error, const Database& db) {
    if (error) *error = QString::fromStdString(db.lastError());
    return false;
}

}  // namespace

// Nullopt means the read failed; a store without profiles gives an empty vector.
std::optional<std::vector<KVUserDefinedProfile>> KVUserDefinedProfile::allUserDefinedProfilesInContext(
    Database& db, QString* error) {
    const std::string store = KVProfilesConfigurationName.toStdString();
    const std::string entity = KVUserDefinedProfileEntityName.toStdString();
    std::vector<KVUserDefinedProfile> profiles;
    const auto profileRow = [&](const Statement& row) {
        profiles.push_back({{store, entity, row.integer(0)}, column(row, 1), {}});
    };
    // `owner` is a position in `profiles`, not a row id, so profileRow must append exactly one
    // element per row. Column 0 holds the owner's id, which is why the settings start at 1.
    const auto subProfileRow = [&](std::size_t owner, const Statement& subRows) {
        KVUserDefinedSubProfile sub;
        sub.apn = column(subRows, 1);
        sub.login = column(subRows, 2);
        sub.password = column(subRows, 3);
        sub.primaryDNS = column(subRows, 4);
        sub.secondaryDNS = column(subRows, 5);
        sub.searchDomains = column(subRows, 6);
        sub.proxyAddress = column(subRows, 7);
        sub.selectionCriteria = column(subRows, 8);
        // Checked as 64 bits before narrowing: 8080 is kept, while -1 and 70000 become 0, no port.
        const std::int64_t port = subRows.integer(9);
        sub.proxyPort = port > 0 && port <= 65535 ? static_cast<int>(port) : 0;
        sub.askPassword = subRows.integer(10) != 0;
        sub.useDNS = subRows.integer(11) != 0;
        sub.useProxy = subRows.integer(12) != 0;
        profiles[owner].subProfiles.push_back(std::move(sub));
    };
    // The column order in these queries must match the indexes used in the two callbacks.
    if (!objectstore::readOwnedRows(
            db, "SELECT id, name FROM Profile ORDER BY id", profileRow,
            "SELECT profile, apn, login, password, primaryDNS, secondaryDNS, searchDomains, proxyAddress,"
            " selectionCriteria, proxyPort, askPassword, useDNS, useProxy FROM SubProfile ORDER BY id",
            subProfileRow)) {
        fail(error, db);
        return std::nullopt;
    }
    return profiles;
}

// Uses only each id's key, not its store or entity. A key without a row is no error, as its
// deletes simply match nothing.
bool KVUserDefinedProfile::deleteProfiles(Database& db, const std::vector<objectstore::ObjectId>& ids,
                                          QString* error) {
    objectstore::Transaction tx(db);
    if (!tx.active()) return fail(error, db);
    Statement subs = db.prepare("DELETE FROM SubProfile WHERE profile = ?");
    Statement profile = db.prepare("DELETE FROM Profile WHERE id = ?");
    for (const auto& id : ids) {
        // The statements are prepared once and reused, so each must be reset before it takes the
        // next key.
        subs.reset();
        profile.reset();
        // Sub-profiles go first, so the deletion does not depend on the schema's cascade being
        // enforced. A failure returns before commit().
        if (!subs.bind(1, id.key).run() || !profile.bind(1, id.key).run()) return fail(error, db);
    }
    if (!tx.commit()) return fail(error, db);
    return true;
}
