/*
 * Runs one edit of a favourite at a time in a window-modal sheet. beginEditSheet() takes the
 * favourite and the opening values, builds fresh controls, fills them and returns with the sheet
 * open; the answer comes later through the `ended` callback. OK runs commit(), then
 * validateFavourite(), and ends the sheet only without an error, while Cancel, Escape or closing
 * the sheet ends it without a commit. The controls are raw pointers owned by the sheet, so they
 * may be touched only while it exists.
 */
#include "PultaroApp/services/favourites/ui/KVFavouriteEditorController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include "PultaroApp/foundation/strings/LocalizedFormat.h"
#include "PultaroApp/preferences/connections/profiles/ProfilesViewPanels.h"
#include "PultaroApp/services/favourites/KVFavourite.h"
#include "PultaroApp/widgets/text/PlainText.h"

namespace pn::favourites {

namespace {

// QLineEdit cuts longer text to these limits, also when setText() fills the field: a stored name
// of 300 characters shows its first 255, and OK writes those back.
constexpr int kMaximumNameLength = 255;
constexpr int kMaximumAddressLength = 2048;
constexpr int kSheetWidth = 460;

}  // namespace

KVFavouriteEditorController::KVFavouriteEditorController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

KVFavouriteEditorController::~KVFavouriteEditorController() {
    // The sheet belongs to the window it opened on, not to this controller, so it has to be
    // removed here. Deferred deletion lets a sheet signal handler that is still running finish.
    if (sheet_) sheet_->deleteLater();
}

QString KVFavouriteEditorController::localize(const QString& key) const {
    return services_.localize ? services_.localize(key) : key;
}

QString KVFavouriteEditorController::appNameTabLabel() const {
    const QString& name = services_.region.appName;
    // The search is case-sensitive: "App Latam" is cut at 4 to "App " and trimmed to "App", while
    // a name without the word comes back unchanged.
    const qsizetype cut = name.indexOf(QLatin1String("Latam"));
    return cut < 0 ? name : name.left(cut).trimmed();
}

QString KVFavouriteEditorController::informativeText() const {
    const QString& subzone = services_.region.subzone;
    // The subzone is tested first, so "gb" or "cz" wins over isDE.
    if (subzone == QLatin1String("gb") || subzone == QLatin1String("cz"))
        return localize(QStringLiteral("favorites.window.editor.informative.texto2"));
    if (services_.region.isDE) return localize(QStringLiteral("favorites.window.editor.informative.texto3"));
    return pn::fillLocalizedFormat(localize(QStringLiteral("favorites.window.editor.informative.text")),
                                   {appNameTabLabel()});
}

// sheet_ turns null by itself when its window deletes the sheet, while favourite_ stays set, so
// both are tested.
bool KVFavouriteEditorController::isOpen() const { return favourite_ != nullptr && sheet_ != nullptr; }

// Returns without calling `ended` when the favourite is null, has no sub-favourite (the fields are
// filled from it) or another edit is open. The favourite is kept as a bare pointer and has to live
// until the sheet ends. filename_ and useFile_ are working copies that the controls change.
void KVFavouriteEditorController::beginEditSheet(KVFavourite* favourite, QWidget* window, Opening opening,
                                                 std::function<void(int)> ended) {
    if (!favourite || !favourite->subFavourite() || isOpen()) return;
    favourite_ = favourite;
    opening_ = std::move(opening);
    ended_ = std::move(ended);
    filename_ = opening_.filename;
    useFile_ = opening_.useFile;
    buildSheet(window);
    showFavourite();
    sheet_->open();
}

void KVFavouriteEditorController::buildSheet(QWidget* window) {
    if (sheet_) sheet_->deleteLater();
    auto* sheet = new QDialog(window);
    sheet_ = sheet;
    sheet->setObjectName(QStringLiteral("favouriteEditorSheet"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setWindowTitle(localize(QStringLiteral("favorites.window.editor.title")));
    sheet->setMinimumWidth(kSheetWidth);

    informative_ = pn::plainLabel(informativeText(), sheet);
    informative_->setObjectName(QStringLiteral("informativeText"));
    informative_->setWordWrap(true);

    nameField_ = new QLineEdit(sheet);
    nameField_->setObjectName(QStringLiteral("nameField"));
    nameField_->setMaxLength(kMaximumNameLength);

    urlChoice_ = new QRadioButton(localize(QStringLiteral("favorites.window.editor.url")), sheet);
    urlChoice_->setObjectName(QStringLiteral("urlChoice"));
    fileChoice_ = new QRadioButton(localize(QStringLiteral("favorites.window.editor.file")), sheet);
    fileChoice_->setObjectName(QStringLiteral("fileChoice"));
    auto* matriz = new QButtonGroup(sheet);
    matriz->addButton(urlChoice_);
    matriz->addButton(fileChoice_);
    urlField_ = new QLineEdit(sheet);
    urlField_->setObjectName(QStringLiteral("urlField"));
    urlField_->setMaxLength(kMaximumAddressLength);
    fileField_ = new QLineEdit(sheet);
    fileField_->setObjectName(QStringLiteral("fileField"));
    fileField_->setReadOnly(true);
    chooseButton_ = new QPushButton(localize(QStringLiteral("favorites.window.editor.choose")), sheet);
    chooseButton_->setObjectName(QStringLiteral("chooseFileButton"));
    // One connection covers both radio buttons: in the exclusive group, checking the file button
    // unchecks this one, which gives setUseFile(true).
    QObject::connect(urlChoice_, &QRadioButton::toggled, this, [this](bool on) { setUseFile(!on); });
    QObject::connect(chooseButton_, &QPushButton::clicked, this, [this] { selectFileForFavoriteEdition(); });

    useConnection_ = new QCheckBox(localize(QStringLiteral("favorites.window.editor.use.connection")), sheet);
    useConnection_->setObjectName(QStringLiteral("useConnection"));
    profilePopUp_ = new QComboBox(sheet);
    profilePopUp_->setObjectName(QStringLiteral("profilePopUp"));
    QObject::connect(useConnection_, &QCheckBox::toggled, profilePopUp_, &QWidget::setEnabled);

    auto* fields = new QGridLayout;
    auto* nameLabel = pn::plainLabel(localize(QStringLiteral("favorites.window.editor.name")), sheet);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(nameField_, 0, 1, 1, 2);
    fields->addWidget(urlChoice_, 1, 0);
    fields->addWidget(urlField_, 1, 1, 1, 2);
    fields->addWidget(fileChoice_, 2, 0);
    fields->addWidget(fileField_, 2, 1);
    fields->addWidget(chooseButton_, 2, 2);
    fields->addWidget(useConnection_, 3, 0);
    fields->addWidget(profilePopUp_, 3, 1, 1, 2);
    fields->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(sheet);
    QPushButton* cancel = buttons->addButton(localize(QStringLiteral("ca.cancelar")), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    QPushButton* ok = buttons->addButton(localize(QStringLiteral("OK")), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    // The buttons end the sheet themselves: OK only when the name is free.
    QObject::connect(ok, &QPushButton::clicked, this, [this] { saveChanges(); });
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { dicardChanges(); });
    // Escape and the close button reach the dialog's reject() and not the Cancel button, so this
    // is what makes them end the edit with code 0.
    QObject::connect(sheet, &QDialog::rejected, this, [this] {
        if (favourite_) dicardChanges();
    });

    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(informative_);
    layout->addSpacing(6);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(buttons);
}

void KVFavouriteEditorController::showFavourite() {
    const KVSubFavourite* sub = favourite_->subFavourite();
    nameField_->setText(favourite_->name());
    urlField_->setText(sub->url());
    fileField_->setText(filename_);
    profilePopUp_->clear();
    profilePopUp_->addItems(opening_.profileNames);
    // A stored profile that is not listed gives -1, which leaves the pop-up without a selection:
    // with "Home" and "Office" listed, "Old" selects nothing and commit() keeps "Old" unless the
    // user picks another.
    const int profile = int(opening_.profileNames.indexOf(sub->connectionName()));
    profilePopUp_->setCurrentIndex(profile);
    useConnection_->setChecked(sub->useConnection());
    // Set by hand because toggled fires only on a change: a fresh check box is already off, so
    // setChecked(false) would leave the pop-up enabled.
    profilePopUp_->setEnabled(sub->useConnection());
    setUseFile(useFile_);
}

void KVFavouriteEditorController::setUseFile(bool useFile) {
    useFile_ = useFile;
    if (!sheet_) return;
    // The blockers keep setChecked() from calling back into this method through the toggled signal
    // of urlChoice_.
    const QSignalBlocker quietUrl(urlChoice_);
    const QSignalBlocker quietFile(fileChoice_);
    urlChoice_->setChecked(!useFile);
    fileChoice_->setChecked(useFile);
    urlField_->setEnabled(!useFile);
    fileField_->setEnabled(useFile);
    chooseButton_->setEnabled(useFile);
}

void KVFavouriteEditorController::selectFileForFavoriteEdition() {
    if (!isOpen()) return;
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // The answer can come after the controller is gone or the sheet has ended; fileField_ may be
    // deleted by then, so the path is dropped.
    QPointer<KVFavouriteEditorController> self(this);
    services_.panels.chooseFileToOpen(sheet_, folder, QString(), [self](const QString& path) {
        if (!self || !self->isOpen()) return;
        self->filename_ = path;
        self->fileField_->setText(path);
    });
}

// Writes straight into the favourite before the name is checked, because isNameUnique judges the
// favourite itself. After a clash it therefore holds the refused name until the next OK or until
// the opener restores it on Cancel.
void KVFavouriteEditorController::commit() {
    KVSubFavourite* sub = favourite_->subFavourite();
    favourite_->setName(nameField_->text().trimmed());
    sub->setUrl(urlField_->text().trimmed());
    sub->setUseConnection(useConnection_->isChecked());
    if (profilePopUp_->currentIndex() >= 0) sub->setConnectionName(profilePopUp_->currentText());
}

std::optional<Error> KVFavouriteEditorController::validateFavourite() const {
    if (!favourite_ || !opening_.isNameUnique || opening_.isNameUnique(*favourite_)) return std::nullopt;
    return Error{Error::kKOVAErrorDomain,
                 kDuplicateFavouriteNameErrorCode,
                 {{Error::kLocalizedDescriptionKey, localize(QStringLiteral("favorites.window.error.duplicate.name"))},
                  {Error::kLocalizedRecoverySuggestionKey,
                   localize(QStringLiteral("favorites.window.error.choose.another.name"))}}};
}

void KVFavouriteEditorController::saveChanges() {
    if (!isOpen()) return;
    commit();
    if (const std::optional<Error> error = validateFavourite()) {
        services_.panels.presentError(sheet_, *error);
        return;
    }
    endSheet(1);
}

void KVFavouriteEditorController::dicardChanges() {
    if (!isOpen()) return;
    endSheet(0);
}

void KVFavouriteEditorController::endSheet(int returnCode) {
    // State is cleared before the callback, so isOpen() is already false there and the opener may
    // begin another edit from within it. useFile_ and filename_ stay for it to read.
    favourite_ = nullptr;
    QDialog* sheet = sheet_;
    sheet_ = nullptr;
    if (sheet) {
        const QSignalBlocker quiet(sheet);
        sheet->hide();
        sheet->deleteLater();
    }
    // Moved out first, so that a new edit begun in the callback can store its own `ended` without
    // destroying the one running.
    auto ended = std::move(ended_);
    ended_ = {};
    if (ended) ended(returnCode);
}

}  // namespace pn::favourites
