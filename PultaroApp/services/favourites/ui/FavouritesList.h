#pragma once
// The favourites list with its operations, shared by the favourites window
// and the favourites settings view: the table, the selection, and new, edit,
// delete, import and export (and launch, where the owner gives it). Every
// completed change saves the user favourites and presents a failure.
//
// Operator favourites can be launched and exported but neither edited nor
// deleted. Sheets and panels open on the table's window.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/favourites/ui/FavouriteImages.h"
#include "PultaroApp/services/favourites/ui/KVFavouriteEditorController.h"

class KVFavourite;
class KVFavouriteManager;
class KVProfileManager;
class QAbstractButton;
class QTableView;
class QWidget;

namespace platform {
class NotificationCenter;
}

namespace pn::profiles {
class ProfilesViewPanels;
}

namespace pn::favourites {

class FavouritesTableModel;
struct FavouriteValues;

class FavouritesList final : public QObject {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString&)>;

    struct Services {
        KVFavouriteManager& favourites;
        KVProfileManager* profiles;  // null: no profile to connect with
        pn::profiles::ProfilesViewPanels& panels;
        platform::NotificationCenter& notifications;
        Localize localize;
        FavouritesRegion region;
        FavouriteRowImages images;
        // Launches a favourite; false when it is refused (what it opens fails
        // the favourites' target check). Unset: the list offers no launch.
        std::function<bool(KVFavourite&)> launch;
    };

    explicit FavouritesList(Services services, QObject* parent = nullptr);
    ~FavouritesList() override;

    // The table (made once, owned by `parent`) and the buttons row; both
    // follow the list and the selection.
    QTableView* makeTable(QWidget* parent);
    QWidget* makeButtons(QWidget* parent);

    // ---- What the controls do
    void launchFavorite();
    // A new user favourite in the editor; with `url`, a web favourite of it.
    void createNewFavourite(const QString& url = {});
    void editSelectedFavourite();
    void deleteSelectedFavourite();
    void importFavourite();
    void exportSelectedFavourite();
    // Imports the file as the import button does after its panel.
    void importFavouriteFromFile(const QString& path);

    // ---- What the list shows
    KVFavourite* selectedFavourite() const;
    void selectFavourite(const KVFavourite* favourite);
    bool canRemoveSelectedFavorite() const;
    bool canEditSelectedFavorite() const;
    KVFavouriteEditorController& editor() { return *editor_; }
    FavouritesTableModel& model() { return *model_; }
    void setImages(FavouriteRowImages images);
    // The list was rebuilt elsewhere.
    void reload();

  signals:
    void selectionChanged();
    // A favourite was launched (the window then hides).
    void launched();

  private:
    void openSheet(KVFavourite* favourite, bool isNew, const QString& filename, bool useFile,
                   const FavouriteValues& before);
    void sheetDidEnd(int returnCode, KVFavourite* favourite, bool isNew);
    void askToImportProfile(const QString& path);
    void importProfileFile(const QString& path);
    bool saveFavourites();
    void updateButtons();
    QStringList profileNames() const;
    QString defaultProfileName() const;
    bool holds(const KVFavourite* favourite) const;
    // The list's own pointer to the favourite; null when it is not in the list.
    std::shared_ptr<KVFavourite> sharedFavourite(const KVFavourite* favourite) const;
    QWidget* sheetWindow() const;
    QString localize(const QString& key) const;

    Services services_;
    FavouritesTableModel* model_ = nullptr;
    KVFavouriteEditorController* editor_ = nullptr;
    QPointer<QTableView> table_;
    QPointer<QAbstractButton> launchButton_;
    QPointer<QAbstractButton> editButton_;
    QPointer<QAbstractButton> deleteButton_;
    QPointer<QAbstractButton> exportButton_;
    // Panels may answer after the list has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pn::favourites
