#pragma once
// The Spanish pay-and-go "prepay" service of the service list: a press shows
// the prepay window (the one the dock's item opens); its settings view is
// the interface's, made on first request and kept.
//
// The window and the view are the interface's; this side sees them through
// the functions it is given. Main thread only.

#include <QObject>
#include <QPointer>
#include <functional>

#include "PultaroApp/services/KVServiceBase.h"

inline const QString KVPrepayESServiceID = QStringLiteral("prepay");

class KVPrepayESService final : public KVServiceBase {
  public:
    struct Services {
        ServiceContext context;
        // Shows the prepay window.
        std::function<void()> showWindow;
        // Makes the settings view, with no parent.
        std::function<QObject*()> makePreferencesView;
    };

    KVPrepayESService(Services services, bool installedByDefault);
    ~KVPrepayESService() override;

    void run() override;
    QObject* preferencesController() override;

  private:
    Services services_;
    QPointer<QObject> preferences_;
};
