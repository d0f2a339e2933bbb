#pragma once
// The one ordered list of favourites the favourites window and the Services
// pane show: the operator's (from the regional document, or from a downloaded
// update file) followed by the user's own (the object store). It remembers
// the default favourite, makes and imports user favourites, and replaces the
// operator favourites when an update arrives. Main thread only.
//
// User favourites reach the store only through save(): a favourite made or
// imported is in the list at once and stored at the next save (the window
// saves after every completed change); a removed one leaves the store then.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "PultaroApp/regional/KVRegionalQueries.h"
#include "PultaroApp/regional/ManagerLoading.h"
#include "PultaroApp/regional/profiles/ListManagerEnvironment.h"
#include "PultaroApp/regional/profiles/OperatorAndUserListLoading.h"
#include "PultaroApp/services/favourites/FavouriteDocumentImport.h"
#include "PultaroApp/services/favourites/KVFavourite.h"
#include "PultaroApp/services/favourites/KVFavouriteNotifications.h"
#include "PultaroApp/services/favourites/KVFavouriteXMLCodec.h"
#include "PultaroApp/services/favourites/KVUserDefinedFavourite.h"

// No favourites at all outside the "tarvo" subzone, in "PNPultaroErrorDomain".
inline constexpr int KVNoFavouritesErrorCode = 80;
// An import file that is not a favourite, in "KOVAErrorDomain".
inline constexpr int KVFavouriteFileErrorCode = 350;
// The user favourites could not be saved, in "PNPultaroErrorDomain".
inline constexpr int KVFavouriteSaveErrorCode = 81;

// What became of a favourites file the user imported.
struct FavouriteImport {
    enum class Outcome {
        Imported,     // `favourite` is the new favourite, last in the list
        NotImported,  // the user kept the favourite of the same name
        Refused,      // the file is not a favourite; `problem` says why
    };
    Outcome outcome = Outcome::Refused;
    KVFavourite* favourite = nullptr;  // set only when Imported
    QString problem;
};

class KVFavouriteManager final : public QObject,
                                 public FavouriteLoading,
                                 public FavouriteDocumentImport,
                                 private OperatorAndUserListLoading {
    Q_OBJECT
  public:
    using FavouritePointer = std::shared_ptr<KVFavourite>;
    using Localizer = ListManagerEnvironment::Localizer;
    // Its alerts answer the name-clash question of an import and show error 80.
    using Environment = ListManagerEnvironment;

    explicit KVFavouriteManager(Environment environment, QObject* parent = nullptr);
    ~KVFavouriteManager() override;

    // The list. Favourites are shared so that a holder keeps a removed one alive.
    const std::vector<FavouritePointer>& favourites() const { return favourites_; }
    int countOfFavourites() const { return static_cast<int>(favourites_.size()); }
    KVFavourite* objectInFavouritesAtIndex(int index) const { return favourites_.at(size_t(index)).get(); }
    KVFavourite* lastobjectInFavourites() const { return favourites_.empty() ? nullptr : favourites_.back().get(); }
    int indexOfFavourite(const KVFavourite* favourite) const;  // -1 when not in the list
    // The list only: the store is not touched.
    void insertObjectInFavouritesAtIndex(FavouritePointer favourite, int index);
    FavouritePointer removeObjectFromFavouritesAtIndex(int index);

    // Rebuilds the list: operator favourites (the update file once one was
    // taken, else the regional ones), then the user's; error 80 and the end of
    // the application when it is empty outside "tarvo"; the first favourite
    // becomes the default when there is none.
    void loadFavourites() override;
    void loadRegionalFavourites();
    void loadUserDefinedFavourites();
    // Replaces the operator favourites with those of the file named by
    // "PNRSSFavoriteUpdateFile" (after the user's; the regional ones when it
    // holds none it may take). Its favourites pass the import's target check
    // and never sign on with the user's data. Sets "PNRSSDidFavoriteUpdate" and posts
    // "FavouritesDidLoad". A file that cannot be read keeps the operator
    // favourites as they were.
    void UpdateFavorites();

    // A new user favourite from the regional template, named after
    // "NewFavoriteName" and made unique, appended to the list; null when the
    // template cannot be read.
    KVUserDefinedFavourite* createNewUserDefinedFavourite();
    // Imports the first favourite of an exchange file as a new user favourite,
    // which never sends the user's data. A favourite that would open
    // anything but an existing document or a web address is refused. A name an operator
    // favourite has is refused through a one-button alert; a name a user
    // favourite has asks whether to discard the new one (first button) or
    // replace the old one. Nothing is added when the file is refused or the
    // new favourite discarded.
    FavouriteImport createNewUserDefinedFavouriteFromFile(const QString& path);
    // The shell's road: imports and saves; a refused file is presented as
    // error 350, a failed save as error 81 (the favourite stays in the list
    // until the application ends); both answer false.
    bool importFavouriteDocument(const QString& path) override;
    // Takes the favourite out of the list; a user favourite also leaves the
    // store at the next save.
    void removeFavourite(const KVFavourite* favourite);

    KVFavourite* favouriteFromName(const QString& name) const;
    int indexOfFavouriteWithName(const QString& name) const;  // -1 when none
    // The favourite's name when no other favourite bears it, else the first of
    // "<name> 1", "<name> 2", … no other favourite bears.
    QString uniqueNameForFavourite(const KVFavourite& favourite) const;
    // The first other favourite with the same name, or null.
    KVFavourite* favouriteisUniqueTheNameOfFavourite(const KVFavourite& favourite) const;
    bool isUniqueTheNameOfFavourite(const KVFavourite& favourite) const;

    // The favourite whose id is "default.favourite.id"; null when unset or none.
    KVFavourite* defaultFavourite() const;
    // Stores its id (saving first a user favourite not yet stored) and posts
    // "FavouritesDefaultChanged".
    void setDefaultFavourite(const KVFavourite& favourite);

    // Writes the user favourites of the list to the store and deletes the
    // removed ones, in one transaction; false, with the reason, when the store
    // is unavailable or the write fails (the store is then as before).
    bool save(QString* error = nullptr);

    const KVFavouriteXMLCodec& codec() const { return codec_; }

  signals:
    void favouriteInserted(int index);
    void favouriteRemoved(int index);

  private:
    void appendFavourite(FavouritePointer favourite);
    void removeOperatorFavourites();
    // The list's load (OperatorAndUserListLoading): the update's favourites
    // or the regional ones, then the user's from the store.
    void emptyList() override;
    bool appendUpdateEntries() override;
    void appendRegionalEntries() override { loadRegionalFavourites(); }
    void appendUserEntries() override { loadUserDefinedFavourites(); }
    objectstore::Database* store() const;
    QString text(const QString& key) const { return env_.text(key); }

    Environment env_;
    KVFavouriteXMLCodec codec_;
    std::vector<FavouritePointer> favourites_;
    std::vector<objectstore::ObjectId> removedFromStore_;
    // The regional manager's isDefaultUser at the last load: it picks the
    // regional favourites list and template.
    bool isuserdefault_ = false;
};
