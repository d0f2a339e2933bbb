#pragma once
// The profile editor: opens a window-modal sheet over the preferences window
// for one WWAN profile, its name and the sub-profile of the editing context,
// with an advanced proxy panel. The sheet edits a working copy; the profile
// and sub-profile are written only when the sheet is accepted with a name, one no
// other profile has, so Cancel (or closing the sheet) leaves them exactly as
// they were. The editor and its sheet serve every opening; each opening fills
// every field from the profile it is given.

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditing.h"
#include "PultaroApp/preferences/connections/profiles/ProfileEditorSheet.h"
#include "PultaroApp/preferences/connections/profiles/ProfileProxyPanel.h"
#include "PultaroApp/regional/profiles/KVSubProfileFields.h"
#include "PultaroApp/regional/profiles/SelectionCriteria.h"

class KVSubProfilev2;

class KVProfileEditorController final : public QObject, public pn::ProfileEditing {
    Q_OBJECT
  public:
    using Localize = std::function<QString(const QString&)>;
    static constexpr int kDuplicateNameErrorCode = 250;
    static constexpr int kNoNameErrorCode = 251;

    // Texts come from `localize`; unset, from the zone's strings tables.
    explicit KVProfileEditorController(Localize localize = {}, QObject* parent = nullptr);
    ~KVProfileEditorController() override;

    void setSubzone(const QString& subzone) override { subzone_ = subzone; }
    const QString& subzone() const { return subzone_; }
    void beginEditSheet(KVProfilev2* profile, QWidget* window, KVProfileManager* manager,
                        const KVProfileContext& context, bool isNew,
                        std::function<void(int returnCode, KVProfilev2* edited)> ended) override;
    void cancelEditSheet() override;

    // The sheet's buttons. OK writes the working copy when the name passes the
    // checks (not blank, no other profile's); otherwise the error is presented
    // and the sheet stays.
    void saveChanges();
    void dicardChanges();
    // The advanced proxy panel's buttons.
    void openProxyOptions();
    void saveProxyChanges();
    void dicardProxyChanges();

    // Error 251 when the name typed in the sheet is blank, 250 when another
    // profile already has it.
    std::optional<Error> validateProfile() const;

    // The sheet and its advanced proxy panel once built (hidden between
    // openings); the error presented while it is shown.
    pn::ProfileEditorSheet* sheet() const { return sheet_; }
    pn::ProfileProxyPanel* advancedProxyPanel() const { return panel_; }
    QMessageBox* presentedError() const { return errorBox_; }

  private:
    struct Opening {
        KVProfilev2* profile = nullptr;
        KVSubProfilev2* subProfile = nullptr;
        KVProfileManager* manager = nullptr;
        std::function<void(int, KVProfilev2*)> ended;
    };

    // The sheet, built on first use, on this window.
    pn::ProfileEditorSheet* sheetOn(QWidget* window);
    QString title(bool isNew) const;
    bool validateOrPresent();
    void presentError(const Error& error, QWidget* over);
    void end(int returnCode);

    Localize localize_;
    QString subzone_;
    std::optional<Opening> opening_;
    QPointer<pn::ProfileEditorSheet> sheet_;
    QPointer<pn::ProfileProxyPanel> panel_;
    QPointer<QMessageBox> errorBox_;
    // The working copy as the panel found it, for its Cancel.
    std::optional<KVSubProfileFields> beforePanel_;
};
