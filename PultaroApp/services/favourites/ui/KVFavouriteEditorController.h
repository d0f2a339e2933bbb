#pragma once
// The sheet that edits one user favourite, window-modal on the window that
// opens it: its name, a web address or a file (chosen with a file panel), and
// whether it connects with a profile of the pop-up first. The text above the
// fields depends on the zone.
//
// OK writes the name, address and connection into the favourite and asks
// whether the name is unique: a clash presents error 250 and keeps the sheet
// open. Cancel ends it at once. The sheet ends with code 1 (OK) or 0
// (Cancel); the opener then writes the file choice (useFile(), filename())
// and puts back the old values of a cancelled edit.

#include <QDialog>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"

class KVFavourite;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace pn::profiles {
class ProfilesViewPanels;
}

namespace pn::favourites {

// Where the application runs, as the favourites' windows need it.
struct FavouritesRegion {
    QString zone;  // "latam", "kyrauk", ...
    QString subzone;
    QString appName;
    bool isDE = false;
};

inline constexpr int kDuplicateFavouriteNameErrorCode = 250;

class KVFavouriteEditorController final : public QObject {
  public:
    using Localize = std::function<QString(const QString&)>;

    struct Services {
        Localize localize;
        pn::profiles::ProfilesViewPanels& panels;
        FavouritesRegion region;
    };

    struct Opening {
        QStringList profileNames;  // the pop-up's entries
        QString filename;          // the file field
        bool useFile = false;
        // Whether no other favourite bears the favourite's name.
        std::function<bool(const KVFavourite&)> isNameUnique;
    };

    explicit KVFavouriteEditorController(Services services, QObject* parent = nullptr);
    ~KVFavouriteEditorController() override;

    void beginEditSheet(KVFavourite* favourite, QWidget* window, Opening opening,
                        std::function<void(int returnCode)> ended);

    // ---- What the sheet's controls do
    void saveChanges();
    void dicardChanges();
    void selectFileForFavoriteEdition();
    void setUseFile(bool useFile);

    // ---- What the sheet shows
    bool isOpen() const;
    QDialog* sheet() const { return sheet_; }
    bool useFile() const { return useFile_; }
    bool useUrl() const { return !useFile_; }
    QString filename() const { return filename_; }
    QString informativeText() const;
    // The application's name cut before "Latam".
    QString appNameTabLabel() const;
    // Error 250 when the edited favourite's name is taken.
    std::optional<Error> validateFavourite() const;

  private:
    void buildSheet(QWidget* window);
    void showFavourite();
    void commit();
    void endSheet(int returnCode);
    QString localize(const QString& key) const;

    Services services_;
    KVFavourite* favourite_ = nullptr;
    Opening opening_;
    std::function<void(int)> ended_;
    bool useFile_ = false;
    QString filename_;

    QPointer<QDialog> sheet_;
    QLabel* informative_ = nullptr;
    QLineEdit* nameField_ = nullptr;
    QRadioButton* urlChoice_ = nullptr;
    QRadioButton* fileChoice_ = nullptr;
    QLineEdit* urlField_ = nullptr;
    QLineEdit* fileField_ = nullptr;
    QPushButton* chooseButton_ = nullptr;
    QCheckBox* useConnection_ = nullptr;
    QComboBox* profilePopUp_ = nullptr;
};

}  // namespace pn::favourites
