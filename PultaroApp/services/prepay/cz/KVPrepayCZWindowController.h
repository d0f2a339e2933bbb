#pragma once
// The Czech prepay window's logic: the balance asked by USSD and shown
// followed by " CZK", and the top-up with a voucher code ("*102*<code>#"),
// whose answer is shown in an alert. One request at a time, while the
// progress panel shows; an empty answer, a failed request or none within
// kAnswerTimeout presents error 352 (a later answer is dropped).
//
// Before anything is sent the modem must be there (otherwise the buttons are
// off and nothing happens), have its radio on and a SIM card ready, and the
// voucher must be a voucher code: each refusal is its own alert, and nothing
// reaches the modem.
//
// The window (ui/) follows changed() and shows the properties. Main thread only.

#include <QObject>
#include <QString>
#include <functional>

#include "PultaroApp/foundation/errors/Error.h"
#include "PultaroApp/services/prepay/cz/PrepayCZModem.h"
#include "PultaroApp/services/ussd/UssdRequestGuard.h"
#include "platform/scheduler/Scheduler.h"

class UserAlerts;

class KVPrepayCZWindowController final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString balanceString READ balanceString NOTIFY changed)
    Q_PROPERTY(QString textprogress READ textprogress NOTIFY changed)
    Q_PROPERTY(bool enabledRecharge READ enabledRecharge NOTIFY changed)

  public:
    static constexpr int kErrorInvalidResponse = 352;
    static inline const QString kCurrencySuffix = QStringLiteral(" CZK");
    // Past this the answer is taken as lost (a later one is dropped).
    static constexpr platform::Duration kAnswerTimeout = pn::UssdRequestGuard::kAnswerTimeout;
    // The longest USSD text; a longer answer is cut there.
    static constexpr qsizetype kMaxAnswerLength = 182;

    struct Services {
        platform::Scheduler& scheduler;
        pn::PrepayCZModem& modem;
        // The top-up's answer and the refusals; none: they are only logged.
        UserAlerts* alerts = nullptr;
        std::function<void(const Error&)> presentError;
        std::function<QString(const QString& key)> localize;
        // Opens the window's help page.
        std::function<void()> openHelp;
    };

    explicit KVPrepayCZWindowController(Services services, QObject* parent = nullptr);
    ~KVPrepayCZWindowController() override;

    QString balanceString() const { return balanceString_; }
    QString textprogress() const { return textprogress_; }
    QString progressTitle() const { return progressTitle_; }
    // The top-up button: a modem, a voucher typed and no request under way.
    bool enabledRecharge() const;
    // The balance button: a modem and no request under way.
    bool balanceEnabled() const;
    bool hasModem() const { return services_.modem.state() != pn::PrepayCZModem::State::Absent; }
    // The progress panel shows.
    bool requestRunning() const { return request_.running(); }

    QString voucherText() const { return voucherText_; }
    void setVoucherText(const QString& text);

    void recharge();
    void check();
    void voucherResponse(const QString& answer);
    void voucherResponseBalance(const QString& answer);
    // The modem came, went or registered: the buttons follow.
    void modemChanged() { emit changed(); }
    void showHelp();

  signals:
    void changed();

  private:
    using Response = void (KVPrepayCZWindowController::*)(const QString& answer);
    using Request = std::function<bool(pn::PrepayCZModem::AnswerHandler handler)>;

    // Shows the progress texts; false, after the modem's refusal alert, when
    // nothing may be sent.
    bool prepare(const char* textKey, const char* titleKey);
    // Makes the request; its answer, or an empty one at the time-out, goes to `response`.
    void send(const Request& request, Response response);
    void presentInvalidResponse();
    void alert(const QString& message, const QString& button);
    QString text(const char* key) const;

    Services services_;
    QString balanceString_;
    QString textprogress_;
    QString progressTitle_;
    QString voucherText_;
    pn::UssdRequestGuard request_;
};
