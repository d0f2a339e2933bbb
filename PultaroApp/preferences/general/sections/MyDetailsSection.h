#pragma once
// The General pane's my details: the data SIM's own number (broadband) and
// the user's mobile phone number. In the United Kingdom they are formatted
// while typed, checked when the user leaves the tab or closes the window,
// and written to the operator's details file when they change; a number that
// is not valid is refused before anything is stored, and changed numbers are
// sent to the operator's user-details address (without one, the file stays).
// Elsewhere the fields take digits only and are stored as they are left.
//
// The pane calls enterTab() and leaveTab() as its tab changes,
// saveMPNyMBN() when the window closes, setmsisdnfromsim() with the billing's
// numberReadFromSim signal, and enables the section with the billing's
// ownNumbersEnabledChanged signal. As the pane's UserDetailsPane it answers
// the preferences window, which brings the tab to the front for it.

#include <QString>
#include <QWidget>
#include <functional>

#include "PultaroApp/preferences/PreferencePaneRoles.h"
#include "PultaroApp/preferences/general/sections/MyDetailsRules.h"
#include "PultaroApp/preferences/general/sections/SectionRegion.h"

class KVExpensesManager;
class QLabel;
class QLineEdit;

namespace platform {
class Defaults;
}  // namespace platform

namespace pn::news {
class UserDetailsSender;
}  // namespace pn::news

namespace pn::sections {

class MyDetailsSection final : public QWidget, public UserDetailsPane {
    Q_OBJECT
  public:
    struct Services {
        platform::Defaults& defaults;
        KVExpensesManager& expenses;  // the SIM's record keeps the numbers
        std::function<QString(const QString&)> localize;
        SectionRegion region;
        QString detailsFolder;  // where the details file is written
        // Sends the file to `detailsAddress`; none: the file stays.
        pn::news::UserDetailsSender* sender = nullptr;
        QString detailsAddress{};  // the regional user-details address
    };

    explicit MyDetailsSection(Services services, QWidget* parent = nullptr);

    void enterTab();
    // False when a number was refused and the tab must come back.
    bool leaveTab(bool prepaid);
    // False keeps the window open on the tab.
    bool saveMPNyMBN() override;
    // The pane shows the tab; brought to the front, the billing and the
    // numbers open as before the first SIM and the dock is told.
    void selectUserDetails(bool bringToFront) override;
    void setmsisdnfromsim(const QString& number);

    // The details file's path.
    QString detailsFilePath() const;

  signals:
    // A refused number: the window shows the error modally.
    void detailsRefused(const QString& title, const QString& suggestion);
    // The billing enables its controls as for a first run.
    void firstRunEnableRequested();

  private:
    void buildView();
    void numberEdited(QLineEdit* field);
    void storeOutsideUk(QLineEdit* field);
    GivenDetails given() const;
    // `broadbandOnly`: a prepaid SIM's check; its phone number is stored empty.
    bool settle(const DetailsCheck& check, bool broadbandOnly);
    void store(const QString& broadband, const QString& phone);
    void sendDetails(const QString& broadband, const QString& phone);
    QString tr_(const QString& key) const;
    bool isUk() const { return services_.region.isSubzone("gb"); }

    Services services_;
    bool mustCheckModifications_ = false;
    QString rememberedBroadband_;
    QString rememberedPhone_;
    QLineEdit* broadbandField_ = nullptr;
    QLineEdit* phoneField_ = nullptr;
};

}  // namespace pn::sections
