#pragma once
// The Czech builds' "selfcare" service: the operator's self-care site, which
// the operator serves only to its own network. A press opens the address
// (through a launch request over the link in use) only while the modem's
// connection runs through one of the operator's access point names;
// otherwise, or without an address, it presents error 91 and opens nothing.
//
// Main thread only.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/KVServiceBase.h"

struct LaunchRequestContext;

inline const QString KVSelfcareCZServiceID = QStringLiteral("selfcare");

class KVSelfcareCZService final : public KVServiceBase {
  public:
    static constexpr int kErrorNoOperatorConnection = 91;

    struct Services {
        ServiceContext context;
        LaunchRequestContext& launchRequests;
        // The access point name of the modem's connection in use; empty while
        // there is none.
        std::function<QString()> connectedAPN;
        std::function<void(const Error&)> presentError;
        // Makes the settings view, with no parent.
        std::function<QObject*()> makePreferencesView;
    };

    // The operator's access point names: any beginning with "internet.", and
    // a few exact ones (case matters); never none.
    static bool isValidAPN(const std::optional<QString>& apn);

    KVSelfcareCZService(Services services, bool installedByDefault);
    ~KVSelfcareCZService() override;

    void setSelfCareUrlString(const std::optional<QString>& url) { selfCareUrl_ = url; }

    void run() override;
    QObject* preferencesController() override;

  private:
    Services services_;
    std::optional<QString> selfCareUrl_;
    QPointer<QObject> preferences_;
};
