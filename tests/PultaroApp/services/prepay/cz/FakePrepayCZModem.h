/*
 * Stands in for both sides of the prepay controller, the modem and the alerts, so that a test sets
 * what the modem does and reads back what the user was told. An accepted request is noted in a
 * list and its handler waits until the test calls answer(), which makes the time between request
 * and answer as long as the test likes.
 */
#pragma once
// A prepaid modem that keeps each request's handler for the test to answer,
// and alerts that record "title | message | button".

#include <QStringList>

#include "PultaroApp/services/prepay/cz/PrepayCZModem.h"
#include "PultaroApp/shell/contracts/UserAlerts.h"

class FakePrepayCZModem final : public pn::PrepayCZModem {
  public:
    State state() const override { return state_; }
    bool requestBalance(AnswerHandler handler) override {
        // Only Absent is refused here. With the radio off or no SIM the fake would accept and note
        // the request, so an empty list proves that the caller held it back.
        if (state_ == State::Absent) return false;
        sent << QStringLiteral("balance");
        pending = std::move(handler);
        return true;
    }
    bool requestRecharge(const QString& voucher, AnswerHandler handler) override {
        if (state_ == State::Absent) return false;
        sent << QStringLiteral("recharge ") + voucher;
        pending = std::move(handler);
        return true;
    }
    // Answers the request under way.
    void answer(const QString& text) {
        // The handler is taken out before it is called, so it may start a new request without
        // having that one's handler wiped. A second answer without a new request does nothing.
        if (pending) std::exchange(pending, {})(text);
    }

    State state_ = State::Ready;
    QStringList sent;
    AnswerHandler pending;
};

class RecordingPrepayAlerts final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& button,
                       const QString&) override {
        alerts << title + " | " + message + " | " + button;
        return true;
    }
    void presentErrorAndTerminate(const Error&) override { alerts << QStringLiteral("fatal"); }
    QStringList alerts;
};
