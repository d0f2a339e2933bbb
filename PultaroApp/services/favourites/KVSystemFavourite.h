#pragma once
// An operator favourite, read from the regional document or an update file.
// Read-only for the user; equal to another favourite of the same id.

#include <memory>
#include <vector>

#include "PultaroApp/services/favourites/KVFavourite.h"
#include "PultaroApp/services/favourites/KVSubFavouriteValues.h"

class KVSystemSubFavourite final : public KVSubFavouriteValues {};

class KVSystemFavourite final : public KVFavourite {
  public:
    // The name is kept trimmed of white space.
    explicit KVSystemFavourite(const QString& name = QStringLiteral("aName"));

    KVSubFavourite* addEmptySubFavourite() override;
    QString favouriteID() const override;
    // The first sub-favourite.
    KVSubFavourite* subFavourite() const override;
    QString name() const override { return name_; }
    void setName(const QString& name) override { name_ = name; }
    bool isUserDefined() const override { return false; }
    bool sendUserData() const override { return sendUserData_; }
    void setSendUserData(bool send) override { sendUserData_ = send; }

  private:
    QString name_;
    std::vector<std::unique_ptr<KVSystemSubFavourite>> subFavourites_;
    bool sendUserData_ = false;
};

namespace pn {

// The id an operator favourite of this name has.
QString systemFavouriteID(const QString& name);

}  // namespace pn
