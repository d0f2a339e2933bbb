#pragma once
// What every operator service shares: its identifier, name and pictures,
// whether it is on the dock, and its own settings in the user defaults under
// "com.kova.services.<uid>.<key>". A subclass answers run() and, when it has
// settings, preferencesController().
//
// "installed" is the user's choice once stored; until then the regional
// default, which is written on first start. The service is hidden when it
// is not installed or its hide switch is set; whoever observes it (the dock)
// hears of every change of badge, installed state or hide switch.
//
// Main thread only.

#include <QString>
#include <functional>

#include "PultaroApp/foundation/images/ThemedImages.h"
#include "PultaroApp/services/contracts/KVService.h"
#include "platform/plist/PropertyList.h"

namespace platform {
class Defaults;
}

struct ServiceContext {
    platform::Defaults& defaults;
    // Zone-localised strings (the service's name is "service.<uid>.name").
    std::function<QString(const QString& key)> localize;
};

class KVServiceBase : public KVService {
  public:
    // Takes the name from "service.<uid>.name", stores the regional default of
    // "installed" when nothing is stored, and reads the value in force.
    KVServiceBase(ServiceContext context, QString uid, bool installedByDefault);
    ~KVServiceBase() override = default;
    KVServiceBase(const KVServiceBase&) = delete;
    KVServiceBase& operator=(const KVServiceBase&) = delete;

    // The defaults key of one setting of the service `uid`.
    static QString persistentKeyForKey(const QString& uid, const QString& key);

    // KVDockable
    QString uid() const override { return uid_; }
    QString name() const override { return name_; }
    ImageRef dockImage() const override { return image_; }
    QString badge() const override { return badge_; }
    bool hidden() const override { return !installed_ || hiddenFlag_; }
    bool installed() const override { return installed_; }
    void observeChanges(std::function<void()> handler) override { changed_ = std::move(handler); }

    // KVService
    void setInstalled(bool installed) override;
    bool userInstallable() const override { return userInstallable_; }

    void setUserInstallable(bool installable) { userInstallable_ = installable; }
    void setName(const QString& name) { name_ = name; }
    void setImage(const ImageRef& image) { image_ = image; }
    ImageRef alternateImage() const { return alternateImage_; }
    void setAlternateImage(const ImageRef& image) { alternateImage_ = image; }
    void setBadge(const QString& badge);
    void setHiddenFlag(bool hidden);

  protected:
    // Writes `defaultValue` under the setting's key when nothing is stored
    // there, then answers what is stored (a stored value of any type stays).
    plist::Value initializePersistentKey(const QString& key, const plist::Value& defaultValue);
    // Writes the value under the setting's key; nothing else.
    void setPersistentValue(const QString& key, const plist::Value& value);
    // Removes the setting's stored value.
    void removePersistentValue(const QString& key);
    QString persistentKeyForKey(const QString& key) const { return persistentKeyForKey(uid_, key); }

    platform::Defaults& defaults() const { return context_.defaults; }
    QString localized(const QString& key) const;
    // Tells the observer that something it shows changed.
    void changed() const;

  private:
    ServiceContext context_;
    QString uid_;
    QString name_;
    ImageRef image_;
    ImageRef alternateImage_;
    QString badge_;
    bool installed_ = false;
    bool hiddenFlag_ = false;
    bool userInstallable_ = true;
    std::function<void()> changed_;
};
