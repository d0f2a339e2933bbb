#pragma once
// The own-number query as the user sees it, the same in the Spanish prepay
// window and the General pane: the button that starts it (disabled while it
// asks), the progress panel shown meanwhile, and an alert for every ending
// but a stored number (no answer or a wrong one, radio off, no SIM). Both
// follow the one query (their buttons disabled while it asks); only the
// panel whose button started it shows its progress and alerts.

#include <QObject>
#include <QString>
#include <functional>

#include "PultaroApp/services/prepay/es/OwnNumberQuery.h"

class QDialog;
class QPushButton;
class QWidget;
class UserAlerts;

namespace pn {

class OwnNumberQueryPanel final : public QObject {
    Q_OBJECT
  public:
    // `button` and `parent` (the panel's) outlive this object; no alerts:
    // endings are only logged.
    OwnNumberQueryPanel(OwnNumberQuery& query, QPushButton& button, std::function<QString(const QString&)> localize,
                        UserAlerts* alerts, QWidget* parent);

    QDialog* panel() const { return panel_; }
    // What the button does: starts the query as this panel's.
    void startQuery();

  private:
    void setAsking(bool asking);
    void showOutcome(OwnNumberQuery::Outcome outcome);
    QString tr_(const char* key) const;

    OwnNumberQuery& query_;
    bool startedHere_ = false;
    QPushButton& button_;
    std::function<QString(const QString&)> localize_;
    UserAlerts* alerts_;
    QDialog* panel_;
};

}  // namespace pn
