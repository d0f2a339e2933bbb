#pragma once
// A modem's USSD for the plan windows' tests: keeps each request's code and
// handler, so the test answers when and how it likes.

#include <QStringList>
#include <vector>

#include "PultaroApp/services/planmanager/ModemUssd.h"

class FakeModemUssd final : public pn::ModemUssd {
  public:
    bool hasModem() const override { return modem; }
    bool sendUSSD(const QString& code, AnswerHandler handler) override {
        if (!modem || refuses) return false;
        codes << code;
        pending.push_back(std::move(handler));
        return true;
    }
    bool requestMobilityPlan(pn::MobilityPlanRequest request, PlanAnswerHandler handler) override {
        if (!modem) return false;
        planRequests.push_back(request);
        pendingPlan.push_back(std::move(handler));
        return true;
    }
    // Answers the oldest request still waiting.
    void answer(const pn::UssdReply& text) {
        AnswerHandler handler = std::move(pending.front());
        pending.erase(pending.begin());
        handler(text);
    }
    void answerPlan(const QString& text) {
        PlanAnswerHandler handler = std::move(pendingPlan.front());
        pendingPlan.erase(pendingPlan.begin());
        handler(text);
    }

    bool modem = true;
    bool refuses = false;
    QStringList codes;
    std::vector<AnswerHandler> pending;
    std::vector<pn::MobilityPlanRequest> planRequests;
    std::vector<PlanAnswerHandler> pendingPlan;
};
