/*
 * Runs the favourites table, its buttons and the actions behind them: launch, create, edit,
 * delete, import and export. An action usually starts from the selected row, asks through a panel
 * or the edit sheet, changes the favourites manager, and then reloads the table model and saves.
 * Panels and the sheet answer through callbacks, which may come late, so these check alive_ before
 * touching the list and look the favourite up again before changing it. The selection lives in the
 * table, so makeTable has to run before the actions that need a selected favourite can do
 * anything. Failures are logged with their technical reason and shown to the user in localized
 * words.
 */
#include "PultaroApp/services/favourites/ui/FavouritesList.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <algorithm>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/widgets/panels/ProfilesViewPanels.h"
#include "PultaroApp/regional/profiles/KVProfileManager.h"
#include "PultaroApp/regional/profiles/KVProfileXMLCodec.h"
#include "PultaroApp/services/favourites/KVFavouriteManager.h"
#include "PultaroApp/services/favourites/KVFavoritesService.h"
#include "PultaroApp/services/favourites/ui/FavouriteValues.h"
#include "PultaroApp/services/favourites/ui/FavouritesTableModel.h"
#include "logcore/LCLogMacros.h"
#include "platform/notifications/NotificationCenter.h"

namespace pn::favourites {

namespace {

using Panels = pn::profiles::ProfilesViewPanels;

constexpr int kInvalidProfileFileErrorCode = 351;
constexpr int kImageColumnWidth = 28;
constexpr int kRowHeight = 24;
constexpr qreal kRowImageSide = 16;

// The picture column draws the row's picture, centred, at 16 points.
class RowImageDelegate final : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = {};
        // Painted first, so that the selection and the alternating row colours lie beneath the
        // picture.
        QStyledItemDelegate::paint(painter, background, index);
        const auto image = index.data(FavouritesTableModel::ImageRole).value<KVImage>();
        if (image.isNull()) return;
        // Fitted into the square, keeping its proportions.
        const QSizeF size = image.size().scaled(QSizeF(kRowImageSide, kRowImageSide), Qt::KeepAspectRatio);
        const QRectF target(QPointF(0, 0), size);
        // Shifts the fitted rectangle until its centre meets the cell's. A 32 by 16 image is
        // fitted to 16 by 8 with its centre at (8, 4); in a 28 by 24 cell at the origin, whose
        // centre is (14, 12), it moves by (6, 8).
        image.draw(*painter, target.translated(QRectF(option.rect).center() - target.center()));
    }
};

}  // namespace

// The model and the editor are children of this object and go with it. The notification observer
// is registered under this as well, and the destructor takes it off again.
FavouritesList::FavouritesList(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    model_ = new FavouritesTableModel(services_.favourites, services_.images, this);
    editor_ = new KVFavouriteEditorController({services_.localize, services_.panels, services_.region}, this);
    // A selection model that is reset clears its selection without sending selectionChanged, so
    // the buttons have to follow the model's reset too.
    QObject::connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateButtons(); });
    services_.notifications.addObserver(this, KVFavouritesDidLoadNotification, {},
                                        [this](const platform::Notification&) { reload(); });
}

// A panel or the sheet may answer after the list is gone. Their callbacks hold alive_ weakly and
// stop when it has expired or is false, before they use this.
FavouritesList::~FavouritesList() {
    *alive_ = false;
    services_.notifications.removeObserver(this);
}

QString FavouritesList::localize(const QString& key) const {
    // Without a translator the key itself is shown.
    return services_.localize ? services_.localize(key) : key;
}

// ---- the controls

QTableView* FavouritesList::makeTable(QWidget* parent) {
    auto* table = new QTableView(parent);
    // The selection functions and sheetWindow work on this table, so a second call would move them
    // to the newer one.
    table_ = table;
    table->setObjectName(QStringLiteral("table"));
    // Setting the model gives the table its selection model, so the connection to selectionChanged
    // below must come after this line.
    table->setModel(model_);
    table->setItemDelegateForColumn(FavouritesTableModel::ImageColumn, new RowImageDelegate(table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(FavouritesTableModel::ImageColumn, QHeaderView::Fixed);
    table->horizontalHeader()->resizeSection(FavouritesTableModel::ImageColumn, kImageColumnWidth);
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->hide();
    table->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table->setShowGrid(false);
    table->setAlternatingRowColors(true);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        updateButtons();
        emit selectionChanged();
    });
    // Whether launching is offered is settled when the controls are made: without a launch
    // callback there is no double click here and no launch button in makeButtons.
    if (services_.launch) QObject::connect(table, &QTableView::doubleClicked, this, [this] { launchFavorite(); });
    return table;
}

QWidget* FavouritesList::makeButtons(QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("favouritesButtons"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Makes a button whose click calls a member function that takes no arguments, and adds it to
    // the row, so the order of the calls is the order on screen.
    auto button = [&](const char* name, const char* key, void (FavouritesList::*action)()) {
        auto* made = new QPushButton(localize(QString::fromLatin1(key)), row);
        made->setObjectName(QString::fromLatin1(name));
        QObject::connect(made, &QAbstractButton::clicked, this, [this, action] { (this->*action)(); });
        layout->addWidget(made);
        return made;
    };
    if (services_.launch) {
        launchButton_ = button("launchButton", "favorites.window.button.launch", &FavouritesList::launchFavorite);
        layout->addSpacing(12);
    }
    // Made without the helper, because createNewFavourite takes an address and a pointer to a
    // member function cannot use a default argument.
    auto* add = new QPushButton(localize(QStringLiteral("favorites.window.button.new")), row);
    add->setObjectName(QStringLiteral("newButton"));
    QObject::connect(add, &QAbstractButton::clicked, this, [this] { createNewFavourite(); });
    layout->addWidget(add);
    editButton_ = button("editButton", "favorites.window.button.edit", &FavouritesList::editSelectedFavourite);
    deleteButton_ =
        button("deleteButton", "favorites.window.button.delete", &FavouritesList::deleteSelectedFavourite);
    layout->addStretch();
    // The button is not remembered: importing needs no selection, so it stays enabled.
    button("importButton", "favorites.window.button.import", &FavouritesList::importFavourite);
    exportButton_ =
        button("exportButton", "favorites.window.button.export", &FavouritesList::exportSelectedFavourite);
    // Sets the first state, since no change of selection may have been reported since the buttons
    // were made.
    updateButtons();
    return row;
}

// Launch and export need only a selected favourite, edit and delete need one of the user's own. An
// operator favourite can thus be launched and exported but not changed. The null checks allow for
// a list whose buttons were not made, or that has no launch button.
void FavouritesList::updateButtons() {
    const bool selected = selectedFavourite() != nullptr;
    if (launchButton_) launchButton_->setEnabled(selected);
    if (editButton_) editButton_->setEnabled(canEditSelectedFavorite());
    if (deleteButton_) deleteButton_->setEnabled(canRemoveSelectedFavorite());
    if (exportButton_) exportButton_->setEnabled(selected);
}

void FavouritesList::setImages(FavouriteRowImages images) {
    // Copied here and moved on the next line; in the other order the copy would be taken from a
    // value already moved away.
    services_.images = images;
    model_->setImages(std::move(images));
}

void FavouritesList::reload() {
    // Read before the model is reloaded, because the reset clears the selection. It is set again
    // only if the manager still has the favourite; otherwise the table ends with nothing selected.
    const KVFavourite* selected = selectedFavourite();
    model_->reload();
    selectFavourite(holds(selected) ? selected : nullptr);
}

// Null until a table was made; panels opened then get no parent window.
QWidget* FavouritesList::sheetWindow() const { return table_ ? table_->window() : nullptr; }

// ---- selection

KVFavourite* FavouritesList::selectedFavourite() const {
    if (!table_) return nullptr;
    const QModelIndexList rows = table_->selectionModel()->selectedRows();
    // Anything but exactly one selected row counts as no selection, so callers need to check for
    // null only.
    return rows.size() == 1 ? model_->favouriteAt(rows.front().row()) : nullptr;
}

void FavouritesList::selectFavourite(const KVFavourite* favourite) {
    if (!table_) return;
    // Null and a favourite without a row are treated alike: both clear the selection.
    const int row = favourite ? model_->rowOf(favourite) : -1;
    if (row < 0) {
        table_->clearSelection();
    } else {
        table_->selectRow(row);
        table_->scrollTo(model_->index(row, FavouritesTableModel::NameColumn));
    }
    // Called outright as well, because selecting the row that is already selected sends no
    // selectionChanged.
    updateButtons();
}

bool FavouritesList::canRemoveSelectedFavorite() const {
    const KVFavourite* favourite = selectedFavourite();
    return favourite && favourite->isUserDefined();
}

// Editing follows the same rule as removing; editSelectedFavourite also asks for a sub-favourite
// and a closed editor.
bool FavouritesList::canEditSelectedFavorite() const { return canRemoveSelectedFavorite(); }

// Finds the owning pointer that belongs to a plain one, so that a callback can hold the favourite
// weakly and notice when it is gone. For a favourite not in the list the answer is null, and a
// weak pointer made from that never locks.
std::shared_ptr<KVFavourite> FavouritesList::sharedFavourite(const KVFavourite* favourite) const {
    for (const auto& held : services_.favourites.favourites()) {
        if (held.get() == favourite) return held;
    }
    return nullptr;
}

// Null gives false, so the result of a failed lock can be passed in without a check of its own.
bool FavouritesList::holds(const KVFavourite* favourite) const {
    return favourite && services_.favourites.indexOfFavourite(favourite) >= 0;
}

QStringList FavouritesList::profileNames() const {
    QStringList names;
    if (!services_.profiles) return names;
    for (const auto& profile : services_.profiles->getProfiles()) names << profile->name();
    return names;
}

// Empty without a profile manager or a default profile; a new favourite then starts with an empty
// connection name.
QString FavouritesList::defaultProfileName() const {
    const KVProfilev2* profile = services_.profiles ? services_.profiles->defaultProfile() : nullptr;
    return profile ? profile->name() : QString();
}

// ---- launch

void FavouritesList::launchFavorite() {
    KVFavourite* favourite = selectedFavourite();
    if (!favourite || !services_.launch) return;
    // True covers every answer but a refusal. The launched signal tells whoever shows the list;
    // only a refusal goes on to the alert below.
    if (services_.launch(*favourite)) {
        emit launched();
        return;
    }
    // The window stays, so the user reads why nothing opened.
    services_.panels.runAlert(
        sheetWindow(),
        {localize(QStringLiteral("error.favourite.refused.title")),
         pn::fillLocalizedFormat(localize(QStringLiteral("error.favourite.refused.msg")), {favourite->name()}),
         localize(QStringLiteral("button.label.accept")), {}},
        {});
}

// ---- new and edit

void FavouritesList::createNewFavourite(const QString& url) {
    // There is one editor and so one sheet at a time; a request that comes while it is open is
    // dropped before a favourite is created.
    if (editor_->isOpen()) return;
    // The favourite is in the manager's list from here on, before the user has accepted it. That
    // is why sheetDidEnd has to remove it again when the sheet is cancelled.
    KVFavourite* favourite = services_.favourites.createNewUserDefinedFavourite();
    if (!favourite || !favourite->subFavourite()) return;
    KVSubFavourite* sub = favourite->subFavourite();
    sub->setConnectionName(defaultProfileName());
    bool useFile = sub->type() != KVFavouriteTypeWeb;
    // A given address fills both fields and opens the sheet on the web side, whatever type the new
    // favourite has. The type itself is set only when the sheet is accepted.
    if (!url.isEmpty()) {
        sub->setUrl(url);
        sub->setUrlOrFile(url);
        useFile = false;
    }
    // The new favourite needs a row before it can be selected.
    model_->reload();
    selectFavourite(favourite);
    openSheet(favourite, true, sub->file(), useFile, FavouriteValues::of(*favourite));
}

void FavouritesList::editSelectedFavourite() {
    KVFavourite* favourite = selectedFavourite();
    if (!favourite || !favourite->isUserDefined() || !favourite->subFavourite() || editor_->isOpen()) return;
    // Taken before anything changes: a cancelled edit puts back exactly this.
    const FavouriteValues before = FavouriteValues::of(*favourite);
    // A profile that has gone since gives way to the default one, as a launch does.
    pn::repairFavouriteConnectionName(*favourite, {profileNames(), defaultProfileName()});
    const KVSubFavourite* sub = favourite->subFavourite();
    openSheet(favourite, false, sub->file(), sub->type() != KVFavouriteTypeWeb, before);
}

void FavouritesList::openSheet(KVFavourite* favourite, bool isNew, const QString& filename, bool useFile,
                               const FavouriteValues& before) {
    // The editor is given a plain pointer, so the owning one is looked up here; a favourite that
    // is not in the list opens no sheet.
    const auto& list = services_.favourites.favourites();
    const auto held = std::find_if(list.begin(), list.end(), [favourite](const auto& f) { return f.get() == favourite; });
    if (held == list.end()) return;
    // Kept alive while the sheet is open, whatever becomes of the list.
    std::shared_ptr<KVFavourite> kept = *held;
    std::weak_ptr<bool> alive = alive_;
    editor_->beginEditSheet(favourite, sheetWindow(),
                            {profileNames(), filename, useFile,
                             [this](const KVFavourite& edited) {
                                 return services_.favourites.isUniqueTheNameOfFavourite(edited);
                             }},
                            [this, alive, kept, isNew, before](int returnCode) {
                                if (!alive.lock() || !*alive.lock()) return;
                                // The sheet works on the favourite itself, so a cancelled edit is
                                // undone here, before sheetDidEnd saves. A new favourite needs no
                                // restoring because it is removed instead.
                                if (returnCode != 1 && !isNew) before.restoreInto(*kept);
                                sheetDidEnd(returnCode, kept.get(), isNew);
                            });
}

// A return code of 1 means accepted. An accepted favourite takes over the editor's choice, a new
// one that was not accepted is removed, and in the remaining cases the rows are refreshed. That
// last branch also takes a favourite that left the list while the sheet was open, which is then
// neither changed nor selected.
void FavouritesList::sheetDidEnd(int returnCode, KVFavourite* favourite, bool isNew) {
    if (returnCode == 1 && holds(favourite)) {
        // Not checked for null: both callers of openSheet have made sure that there is a
        // sub-favourite.
        KVSubFavourite* sub = favourite->subFavourite();
        sub->setType(editor_->useFile() ? KVFavouriteTypeFile : KVFavouriteTypeWeb);
        sub->setFile(editor_->filename());
        // Has to follow setFile, as it reads the file back. With a file chosen this field repeats
        // the path, otherwise the address.
        sub->setUrlOrFile(editor_->useFile() ? sub->file() : sub->url());
        model_->reload();
        selectFavourite(favourite);
    } else if (isNew && holds(favourite)) {
        services_.favourites.removeFavourite(favourite);
        model_->reload();
    } else {
        model_->reload();
        selectFavourite(holds(favourite) ? favourite : nullptr);
    }
    // Reached on every branch, after a cancelled sheet too.
    saveFavourites();
}

// ---- delete

void FavouritesList::deleteSelectedFavourite() {
    if (!canRemoveSelectedFavorite()) return;
    KVFavourite* favourite = selectedFavourite();
    // Held weakly, so the open alert does not keep a favourite alive that is removed in the
    // meantime.
    const std::weak_ptr<KVFavourite> chosen = sharedFavourite(favourite);
    std::weak_ptr<bool> alive = alive_;
    services_.panels.runAlert(
        sheetWindow(),
        {localize(QStringLiteral("warning.remove.favorite.title")),
         pn::fillLocalizedFormat(localize(QStringLiteral("warning.remove.favorite")), {favourite->name()}),
         // Cancel is the default, which Escape and Return choose.
         localize(QStringLiteral("ca.cancelar")), localize(QStringLiteral("button.label.delete"))},
        [this, alive, chosen](int button) {
            // Delete is the alternate button; any other answer leaves the favourite where it is.
            if (button != Panels::kAlternateButton || !alive.lock() || !*alive.lock()) return;
            // The list may have changed while the alert was up: another
            // favourite may even live where the chosen one was.
            const std::shared_ptr<KVFavourite> stillThere = chosen.lock();
            if (!holds(stillThere.get())) return;
            services_.favourites.removeFavourite(stillThere.get());
            model_->reload();
            updateButtons();
            saveFavourites();
        });
}

// ---- import and export

void FavouritesList::importFavourite() {
    std::weak_ptr<bool> alive = alive_;
    services_.panels.chooseFileToOpen(sheetWindow(), QDir::homePath(), PNDefaultImportExtension,
                                      [this, alive](const QString& path) {
                                          if (alive.lock() && *alive.lock()) importFavouriteFromFile(path);
                                      });
}

// A refused file is reported and a favourite brought in is selected, but the reload and the save
// happen in either case. The path is kept for a possible second reading, as the same file may also
// hold the connection profile.
void FavouritesList::importFavouriteFromFile(const QString& path) {
    const FavouriteImport imported = services_.favourites.createNewUserDefinedFavouriteFromFile(path);
    model_->reload();
    if (imported.outcome == FavouriteImport::Outcome::Refused) {
        LC_LOG_WARN("Favourite file not imported: %s", qUtf8Printable(imported.problem));
        services_.panels.presentError(
            sheetWindow(), Error{Error::kKOVAErrorDomain,
                                 KVFavouriteFileErrorCode,
                                 {{Error::kLocalizedDescriptionKey,
                                   localize(QStringLiteral("error.invalid.format.file.favourite.name.title"))},
                                  {Error::kLocalizedRecoverySuggestionKey,
                                   localize(QStringLiteral("error.invalid.format.file.favourite.name.msg"))}}});
    }
    saveFavourites();
    // Only the favourite this import brought in may bring its profile along.
    const KVFavourite* favourite =
        imported.outcome == FavouriteImport::Outcome::Imported ? imported.favourite : nullptr;
    if (!favourite) return;
    selectFavourite(favourite);
    const KVSubFavourite* sub = favourite->subFavourite();
    // The question is worth asking only if the favourite connects through a named profile and
    // there is a manager to take the profile in.
    if (sub && sub->useConnection() && !sub->connectionName().isEmpty() && services_.profiles)
        askToImportProfile(path);
}

void FavouritesList::askToImportProfile(const QString& path) {
    std::weak_ptr<bool> alive = alive_;
    services_.panels.runAlert(sheetWindow(),
                              {localize(QStringLiteral("import.name.file.profile")),
                               localize(QStringLiteral("import.name.file.profile.text")),
                               localize(QStringLiteral("button.label.cancel")),
                               localize(QStringLiteral("button.label.accept"))},
                              [this, alive, path](int button) {
                                  // As in the delete alert, the cancelling button comes first and
                                  // agreement is the alternate one, so closing the question by its
                                  // default imports nothing.
                                  if (button == Panels::kAlternateButton && alive.lock() && *alive.lock())
                                      importProfileFile(path);
                              });
}

void FavouritesList::importProfileFile(const QString& path) {
    if (!services_.profiles) return;
    QString reason;
    // A result of -1 is reported as an invalid profile file, with the reason going to the log
    // only. A result of 0 leads on to saving the profiles.
    const int result = services_.profiles->createNewUserDefinedProfileFromFile(path, &reason);
    if (result == -1) {
        LC_LOG_WARN("The favourite's profile was not imported: %s", qUtf8Printable(reason));
        services_.panels.presentError(
            sheetWindow(), Error{Error::kKOVAErrorDomain,
                                 kInvalidProfileFileErrorCode,
                                 {{Error::kLocalizedDescriptionKey,
                                   localize(QStringLiteral("error.invalid.format.file.profile.name.title"))},
                                  {Error::kLocalizedRecoverySuggestionKey,
                                   localize(QStringLiteral("error.invalid.format.file.profile.name.msg"))}}});
        return;
    }
    // Other results end here without a message and without saving.
    if (result != 0) return;
    QString problem;
    // Saving can fail after the import itself went well, so it has an error of its own. Nothing
    // here takes the imported profile back out.
    if (services_.profiles->saveUserDefinedProfiles(&problem)) return;
    LC_LOG_WARN("The connection profiles were not saved: %s", qUtf8Printable(problem));
    services_.panels.presentError(
        sheetWindow(), Error{Error::kKOVAErrorDomain,
                             KVProfileFileErrorCode,
                             {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("error.profiles.not.saved"))},
                              {Error::kLocalizedRecoverySuggestionKey,
                               localize(QStringLiteral("preferences.profiles.not.saved.msg"))}}});
}

void FavouritesList::exportSelectedFavourite() {
    const KVFavourite* selected = selectedFavourite();
    if (!selected) return;
    // A name is not a path: its separators must not pick another folder.
    QString fileName = selected->name().trimmed();
    // A favourite called "News/Sport" is proposed as "News-Sport" in the home folder, not as
    // "Sport" in a folder "News".
    fileName.replace(QLatin1Char('/'), QLatin1Char('-'));
    // An empty name becomes "favourite". A name such as ".mail" becomes "favourite.mail", since a
    // leading point would make the file hidden.
    if (fileName.isEmpty() || fileName.startsWith(QLatin1Char('.'))) fileName.prepend(QStringLiteral("favourite"));
    const QString proposed = QDir::home().filePath(fileName + QLatin1Char('.') + PNDefaultImportExtension);
    const std::weak_ptr<KVFavourite> chosen = sharedFavourite(selected);
    std::weak_ptr<bool> alive = alive_;
    services_.panels.chooseFileToSave(
        sheetWindow(), proposed, PNDefaultImportExtension, [this, alive, chosen](const QString& path) {
            if (!alive.lock() || !*alive.lock()) return;
            // The favourite may have left the list while the panel was up.
            const std::shared_ptr<KVFavourite> stillThere = chosen.lock();
            if (!holds(stillThere.get())) return;
            const KVSubFavourite* sub = stillThere->subFavourite();
            // The profile goes into the file only if the favourite uses a connection and there is
            // a profile manager; otherwise null is passed. It is looked up once the path is
            // chosen, so the file gets the profile as it is then.
            const KVProfilev2* profile = sub && sub->useConnection() && services_.profiles
                                             ? services_.profiles->profileFromName(sub->connectionName())
                                             : nullptr;
            QString problem;
            // The reason for a failure comes back in problem and is logged; the user sees a
            // general message.
            if (services_.favourites.codec().exportFavourite(*stillThere, profile, path, services_.region.subzone,
                                                             &problem))
                return;
            LC_LOG_WARN("The favourite was not exported: %s", qUtf8Printable(problem));
            services_.panels.presentError(
                sheetWindow(),
                Error{Error::kKOVAErrorDomain,
                      KVFavouriteFileErrorCode,
                      {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("favorites.window.error.not.exported"))},
                       {Error::kLocalizedRecoverySuggestionKey,
                        localize(QStringLiteral("preferences.profiles.not.exported.msg"))}}});
        });
}

// ---- saving

bool FavouritesList::saveFavourites() {
    // Returns whether the store took the favourites, and reports a failure itself, so callers need
    // no error handling of their own. After a failure the list in memory stays as it is, ahead of
    // what is stored.
    QString problem;
    if (services_.favourites.save(&problem)) return true;
    LC_LOG_WARN("The favourites were not saved: %s", qUtf8Printable(problem));
    services_.panels.presentError(
        sheetWindow(),
        Error{Error::kPultaroErrorDomain,
              KVFavouriteSaveErrorCode,
              {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("error.save.favourites.title"))},
               {Error::kLocalizedRecoverySuggestionKey, localize(QStringLiteral("favorites.window.error.not.saved.msg"))}}});
    return false;
}

}  // namespace pn::favourites
