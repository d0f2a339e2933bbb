#pragma once
// The dock's "wifi" service: a press shows the mobility (Wi-Fi zone) plan
// window without asking for a data connection. Its settings view is a plain
// view with nothing to set, of the Spanish kind in subzone "es".
//
// The window and the view are the interface's; this side sees them through
// the functions it is given. Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "PultaroApp/services/KVServiceBase.h"

inline const QString PNMobilityPlanServiceID = QStringLiteral("wifi");

class PNMobilityPlanService final : public KVServiceBase {
  public:
    struct Services {
        ServiceContext context;
        QString subzone;
        // Shows the plan window.
        std::function<void()> showWindow;
        // Makes the settings view of that name, with no parent.
        std::function<QObject*(const QString& viewName)> makePreferencesView;
    };

    // "WifiEsPreferences" in subzone "es" (any case), else "WifiPreferences".
    static QString preferencesViewName(const QString& subzone);

    PNMobilityPlanService(Services services, bool installedByDefault, QString title);
    ~PNMobilityPlanService() override;

    // The plan window's title.
    QString title() const { return title_; }
    // The window opens at once, connected or not.
    bool requiresConnection() const { return false; }

    void run() override;
    QObject* preferencesController() override;

  private:
    Services services_;
    QString title_;
    QPointer<QObject> preferences_;
};
