#pragma once
// The plan manager: the user walks the operator's USSD tariff menu. Opening
// the window asks for the main menu ("*117*1#"); the answer shows as text in
// which every numbered line is a link, and a click sends that number as the
// next request. One request at a time; an answer that is empty, unreadable or
// later than kAnswerTimeout shows an error instead, and the window stays
// usable: the main menu can be asked for again. Without a modem the user is
// told so and the window closes.
//
// This is the window's logic; the window (ui/) follows changed() and shows
// page(), menu() and errorMessage(). Main thread only.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "PultaroApp/services/planmanager/PlanMenuText.h"
#include "PultaroApp/services/ussd/UssdRequestGuard.h"
#include "platform/scheduler/Scheduler.h"

class UserAlerts;

namespace pn {
class ModemUssd;
}

class KVPlanManagerController final : public QObject {
    Q_OBJECT
  public:
    static inline const QString kMainMenuCode = QStringLiteral("*117*1#");
    // Past this the answer is taken as lost (a later one is dropped).
    static constexpr platform::Duration kAnswerTimeout = pn::UssdRequestGuard::kAnswerTimeout;

    enum class Page { Waiting, Response };

    struct Services {
        platform::Scheduler& scheduler;
        pn::ModemUssd& ussd;
        UserAlerts* alerts = nullptr;
        std::function<QString(const QString& key)> localize;
    };

    explicit KVPlanManagerController(Services services, QObject* parent = nullptr);
    ~KVPlanManagerController() override;

    // The window is open and has asked for the main menu.
    bool active() const { return active_; }
    // A request is under way.
    bool waitingResponse() const { return request_.running(); }
    Page page() const { return page_; }
    // The lines of the last answer shown; empty while an error shows.
    const QList<pn::PlanMenuLine>& menu() const { return menu_; }
    // Why no menu shows; empty when one does.
    const QString& errorMessage() const { return errorMessage_; }

    // The window was shown: the first time since it closed, the main menu is asked for.
    void showWindow();
    // The window closed; an answer still under way is dropped.
    void windowWillClose();
    void requestMainMenu();
    // The waiting page shows, and the code is sent on the scheduler's next turn.
    void requestMenu(const QString& code);
    // A link of the menu text was clicked: its value is the next request.
    void linkClicked(const QString& value) { requestMenu(value); }

  signals:
    // The page, the menu or the error changed.
    void changed();
    // The window should close (there is no modem to ask).
    void closeRequested();

  private:
    // Sends the code the last requestMenu() asked for, if it still waits.
    void sendPendingCode();
    void sendUSSD(const QString& code);
    void networkResponse(const pn::UssdReply& reply);
    void timedOut();
    void showError(const QString& message);
    void showResponsePage();
    void dropPendingRequest();
    QString text(const QString& key) const;

    Services services_;
    bool active_ = false;
    Page page_ = Page::Waiting;
    QList<pn::PlanMenuLine> menu_;
    QString errorMessage_;
    // The code that leaves on the scheduler's next turn.
    std::optional<QString> codeToSend_;
    pn::UssdRequestGuard request_;
};
