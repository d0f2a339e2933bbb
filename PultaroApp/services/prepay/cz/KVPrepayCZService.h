#pragma once
// The Czech builds' "prepay" service: a press shows the prepay window
// (balance and top-up by USSD). Its settings view is a plain view with
// nothing to set.
//
// The window and the view are the interface's; this side sees them through
// the functions it is given. Main thread only.

#include <QObject>
#include <QPointer>
#include <functional>

#include "PultaroApp/services/KVServiceBase.h"

inline const QString KVPrepayCZServiceID = QStringLiteral("prepay");

class KVPrepayCZService final : public KVServiceBase {
  public:
    struct Services {
        ServiceContext context;
        // Shows the prepay window.
        std::function<void()> showWindow;
        // Makes the settings view, with no parent.
        std::function<QObject*()> makePreferencesView;
    };

    KVPrepayCZService(Services services, bool installedByDefault);
    ~KVPrepayCZService() override;

    void run() override;
    QObject* preferencesController() override;

  private:
    Services services_;
    QPointer<QObject> preferences_;
};
