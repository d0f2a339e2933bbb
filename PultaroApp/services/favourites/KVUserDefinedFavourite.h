#pragma once
// A favourite of the user's own, kept in the object store's configuration
// "UserDefinedFavourites" (entities "Favourite" and "SubFavourite"). The
// object holds its fields in memory; the manager reads and writes the store
// (KVFavouriteStore.h). sendUserData is not stored.

#include <memory>
#include <optional>
#include <vector>

#include "PultaroApp/services/favourites/KVFavourite.h"
#include "PultaroApp/services/favourites/KVSubFavouriteValues.h"
#include "platform/objectstore/ObjectId.h"

class KVUserDefinedSubFavourite final : public KVSubFavouriteValues {
  public:
    QVariantMap asDictionary() const override;
};

class KVUserDefinedFavourite final : public KVFavourite {
  public:
    KVSubFavourite* addEmptySubFavourite() override;
    // The store URI; empty until the favourite is stored.
    QString favouriteID() const override;
    // The only sub-favourite; null, and logged, with any other count.
    KVSubFavourite* subFavourite() const override;
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    bool isUserDefined() const override { return true; }
    bool sendUserData() const override { return sendUserData_; }
    void setSendUserData(bool send) override { sendUserData_ = send; }

    const std::optional<objectstore::ObjectId>& objectId() const { return objectId_; }
    void setObjectId(objectstore::ObjectId id) { objectId_ = std::move(id); }
    int countOfSubFavourites() const { return static_cast<int>(subFavourites_.size()); }
    const KVUserDefinedSubFavourite* subFavouriteAt(int index) const { return subFavourites_.at(size_t(index)).get(); }

  private:
    std::optional<objectstore::ObjectId> objectId_;
    QString name_;
    std::vector<std::unique_ptr<KVUserDefinedSubFavourite>> subFavourites_;
    bool sendUserData_ = false;
};
