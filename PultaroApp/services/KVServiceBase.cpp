/*
 * Keeps a service's state in memory and its settings in the user defaults under keys made from its
 * uid. The constructor settles the name and the installed state; afterwards the setters for badge,
 * hide switch and installed state compare with the value held and call changed() only on a
 * difference. There is room for one observer, so a later handler replaces the earlier one.
 */
#include "PultaroApp/services/KVServiceBase.h"

#include "platform/defaults/Defaults.h"

QString KVServiceBase::persistentKeyForKey(const QString& uid, const QString& key) {
    // Uid "mail" and key "installed" give "com.kova.services.mail.installed".
    return QStringLiteral("com.kova.services.%1.%2").arg(uid, key);
}

KVServiceBase::KVServiceBase(ServiceContext context, QString uid, bool installedByDefault)
    : context_(std::move(context)), uid_(std::move(uid)) {
    const QString nameKey = QStringLiteral("service.%1.name").arg(uid_);
    const QString localizedName = localized(nameKey);
    // localized() hands the key back when no localizer is set, so an answer equal to the key
    // counts as no translation and the uid serves as the name.
    name_ = localizedName.isEmpty() || localizedName == nameKey ? uid_ : localizedName;
    const QString installedKey = QStringLiteral("installed");
    // The key is built from uid_, which the initializer list has already set. After this step the
    // default is in the store, and the read below finds either it or the user's choice.
    initializePersistentKey(installedKey, plist::Value(installedByDefault));
    // Read as a flag the way a hand-edited settings file spells one ("NO", 0).
    installed_ = defaults().boolean(persistentKeyForKey(installedKey).toStdString()).value_or(installedByDefault);
}

QString KVServiceBase::localized(const QString& key) const {
    return context_.localize ? context_.localize(key) : key;
}

plist::Value KVServiceBase::initializePersistentKey(const QString& key, const plist::Value& defaultValue) {
    const std::string stored = persistentKeyForKey(key).toStdString();
    if (!defaults().hasStoredValue(stored)) defaults().set(stored, defaultValue);
    return defaults().value(stored).value_or(defaultValue);
}

void KVServiceBase::setPersistentValue(const QString& key, const plist::Value& value) {
    defaults().set(persistentKeyForKey(key).toStdString(), value);
}

void KVServiceBase::removePersistentValue(const QString& key) {
    defaults().remove(persistentKeyForKey(key).toStdString());
}

void KVServiceBase::setInstalled(bool installed) {
    // Written before the comparison, so the choice is stored as a real boolean even when
    // installed_ already agrees, replacing a spelling such as "NO".
    setPersistentValue(QStringLiteral("installed"), plist::Value(installed));
    if (installed == installed_) return;
    installed_ = installed;
    changed();
}

void KVServiceBase::setBadge(const QString& badge) {
    if (badge == badge_) return;
    badge_ = badge;
    changed();
}

void KVServiceBase::setHiddenFlag(bool hidden) {
    if (hidden == hiddenFlag_) return;
    hiddenFlag_ = hidden;
    changed();
}

void KVServiceBase::changed() const {
    if (changed_) changed_();
}
