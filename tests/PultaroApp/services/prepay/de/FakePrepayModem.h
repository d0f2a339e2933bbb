#pragma once
// The current modem for the top-up windows' tests: its state is set by the
// test, and each USSD request's code and handler are kept so the test
// answers when and how it likes.

#include <QStringList>
#include <vector>

#include "PultaroApp/services/prepay/de/PrepayModem.h"

class FakePrepayModem final : public pn::prepay::PrepayModem {
  public:
    bool hasModem() const override { return modem; }
    bool radioEnabled() const override { return modem && radio; }
    bool simReady() const override { return modem && sim; }
    bool attached() const override { return modem && registered; }
    bool sendUSSD(const QString& code, AnswerHandler handler) override {
        if (!modem) return false;
        codes << code;
        pending.push_back(std::move(handler));
        return true;
    }
    bool requestMobilityPlan(pn::MobilityPlanRequest, PlanAnswerHandler) override { return false; }
    bool sendSMS(const QString& text, const QString& recipient) override {
        if (!smsTaken) return false;
        sms << recipient + ": " + text;
        return true;
    }
    // Answers the oldest request still waiting.
    void answer(const pn::UssdReply& text) {
        AnswerHandler handler = std::move(pending.front());
        pending.erase(pending.begin());
        handler(text);
    }

    bool modem = true;
    bool radio = true;
    bool sim = true;
    bool registered = true;
    bool smsTaken = true;  // false: the modem does not queue an SMS
    QStringList codes;
    QStringList sms;
    std::vector<AnswerHandler> pending;
};
