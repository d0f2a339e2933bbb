#pragma once
// The WWAN profiles view of the Connections pane: the modem's connection
// profiles in the order of "profilesOrder" (the first is the default), with
// buttons to create, edit, duplicate, delete, import, export and move them,
// drag and drop between rows, and the connection log: its switch, its
// path, opening it and, where the region asks for it, mailing it to the
// operator. The profiles and their order belong to the profile manager; the
// editing sheet is the profile editor's.

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "PultaroApp/preferences/contracts/KVPreferencesViewController.h"
#include "PultaroApp/preferences/connections/profiles/ProfileOrderRules.h"
#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVProfileManager;
class KVProfilev2;
class QAbstractButton;
class QCheckBox;
class QLabel;
class QTableWidget;

namespace platform {
class Defaults;
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn {
class ConnectionsPaneNetwork;
class ProfileEditing;
namespace profiles {
class ProfilesViewPanels;
}
}  // namespace pn

// The type of the rows a drag carries within the list.
inline const QString KVWWANProfileDragType = QStringLiteral("application/x-kvwwanprofiledragtype");

class KVProfilePreferencesController final : public QObject, public KVPreferencesViewController {
  public:
    using Localize = std::function<QString(const QString&)>;

    // The regional answers the view needs.
    struct Regional {
        QString zone;  // "latam", "kyrauk", ...
        QString subzone;
        QString appName;
        QString version;
        bool isActiveLog = false;  // the region keeps a connection log and lets it be mailed
        QString sendingLogAddress;
        QString firstLanguage;  // the user's first preferred language, as "de" or "es-MX"
    };

    struct Services {
        KVProfileManager* profileManager;  // null: the list stays empty
        pn::ConnectionsPaneNetwork& network;
        pn::ProfileEditing& editor;
        pn::profiles::ProfilesViewPanels& panels;
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        platform::Workspace& workspace;
        Localize localize;
        Regional regional;
        QString logFilePath;  // the connection log, "…/Logs/kovalog.txt"
        QIcon image;
    };

    explicit KVProfilePreferencesController(Services services);
    ~KVProfilePreferencesController() override;

    // ---- What the controls do ----
    void createNewProfile();
    void editSelectedProfile();
    // A copy of the selected profile under a free name, opened as a new one.
    void duplicateSelectedProfile();
    // Asks first; only a profile canRemoveSelectedConnection() allows.
    void deleteSelectedProfile();
    void importProfile();
    void exportSelectedProfile();
    void moveUp();
    void moveDown();
    // Dragged rows dropped at `row`; false when the drop is refused.
    bool dropRows(const QList<int>& rows, int row, pn::profiles::DropPlace place);
    void changeActivateConnectionLog(bool on);
    void openLogFile();
    void sendLogFile();

    // Imports an exchange file; false only when the file was refused.
    bool importProfileFromFile(const QString& path);
    // A profile was added from a document the user opened elsewhere.
    void profilesAddedExternally();

    // ---- What the view shows ----
    const QStringList& orderedProfiles() const { return orderedProfiles_; }
    int selectedRow() const { return selectedRow_; }
    void selectRow(int row);
    // The profile named at the selected row; null when none.
    KVProfilev2* selectedProfile() const;
    bool canRemoveSelectedConnection() const;
    bool isDefaultConnectionSelected() const;
    bool isLatam() const { return services_.regional.zone == QLatin1String("latam"); }
    const QString& logFilePath() const { return services_.logFilePath; }
    QString prologueText() const;
    QString logPathLabel() const;
    bool isConnectionLogOn() const;
    bool isSendLogShown() const;

  protected:
    QWidget* makeView() override;

  private:
    struct Controls;
    void profilesLoaded();
    void reloadOrderedProfiles();
    void reloadTable();
    void updateButtons();
    void writeOrder();
    void applyOrderChange(const pn::profiles::OrderChange& change);
    void moveSelection(int offset);
    void openNewProfile(KVProfilev2* profile);
    // `overtaken`: the profiles were reloaded while the sheet was open, so
    // `edited` may be gone and is only compared, never followed.
    void editSheetNewDidEnd(int returnCode, KVProfilev2* edited, bool overtaken, const QString& provisionalName);
    void editSheetDidEnd(int returnCode, KVProfilev2* edited, bool overtaken, const QString& oldName);
    void showNoNameAlert();
    void saveUserDefinedProfiles();
    void writeLogHeader();
    bool holds(const KVProfilev2* profile) const;
    KVProfileContext context() const;
    QWidget* sheetWindow();
    QString localize(const QString& key) const;

    Services services_;
    QStringList orderedProfiles_;
    int selectedRow_ = -1;
    // Counts the manager's reloads, so that a sheet's end knows whether its
    // profile was overtaken by one.
    int profilesLoads_ = 0;
    std::unique_ptr<Controls> controls_;  // the view's widgets (the view owns them)
    // Sheets may end after the view has gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
