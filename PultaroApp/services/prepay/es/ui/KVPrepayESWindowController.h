#pragma once
// The Spanish pay-and-go window the dock's "prepay" item opens: links to the
// operator's balance, top-up and data-bundle pages, help and settings, and
// the own-number query (the application's one, the General pane shows it
// too) with its progress panel and alerts. It hides itself when the user
// switches the billing to postpay.

#include <QString>
#include <QWidget>
#include <functional>

#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"
#include "PultaroApp/shell/contracts/ApplicationModel.h"

class QDialog;
class QLabel;
class QPushButton;
class UserAlerts;

namespace platform {
class NotificationCenter;
class Workspace;
}  // namespace platform

namespace pn {
class OwnNumberQueryPanel;
}  // namespace pn

class KVPrepayESWindowController final : public QWidget, public PrepayESControlling {
    Q_OBJECT
  public:
    struct Parts {
        pn::OwnNumberQuery& query;
        platform::NotificationCenter& notifications;
        std::function<QString(const QString& key)> localize;
        platform::Workspace* workspace = nullptr;  // none: links and help open nothing
        UserAlerts* alerts = nullptr;
        QString resourcesFolder;  // where the help folder is
    };

    static inline const QString kBalanceUrl = QStringLiteral("https://mi.kovamovil.es/selfcare/private/topup.html");
    static inline const QString kTopUpUrl = QStringLiteral("https://mi.kovamovil.es/selfcare/public/topup.html");
    static inline const QString kBundlesUrl = QStringLiteral("http://tarifas.kovamovil.es/datos/bonos.html");

    explicit KVPrepayESWindowController(Parts parts, QWidget* parent = nullptr);
    ~KVPrepayESWindowController() override;

    void setPreferencesWindowController(PreferencesWindow* preferences) override { preferences_ = preferences; }
    void setNetworkController(NetworkControlling* networkController) override { network_ = networkController; }
    void showPrepayServiceWindow() override;

    void gotoSettings();
    void showHelp();
    void sendSMSToGetPhoneNumber();

    pn::OwnNumberQuery& query() { return parts_.query; }
    QPushButton* queryButton() const { return queryButton_; }
    QDialog* queryingPanel() const;
    QList<QLabel*> links() const { return links_; }

  private:
    Parts parts_;
    PreferencesWindow* preferences_ = nullptr;
    NetworkControlling* network_ = nullptr;
    QList<QLabel*> links_;
    QPushButton* helpButton_;
    QPushButton* settingsButton_;
    QPushButton* queryButton_;
    pn::OwnNumberQueryPanel* queryPanel_;
};
