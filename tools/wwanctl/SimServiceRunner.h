#pragma once
// Runs the SIM services wwanctl was asked for, one after the other, on a
// modem whose SIM is ready: a USSD request, the SIM phonebook, the operator
// scan and the selection of an operator. Each prints its result on standard
// output; a failure is a line of its own and does not stop the ones after it.

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "PultaroApp/modem/device/KVWWANDevice.h"

struct SimServiceRequests {
    std::optional<QString> ussd;  // the code to send
    bool phonebook = false;
    bool operators = false;
    std::optional<QString> select;  // an operator's numeric code, or kAutomaticSelection
    bool any() const { return ussd || phonebook || operators || select; }
};

class SimServiceRunner final : public QObject {
  public:
    // `done` gets, once, whether every request succeeded. The modem must
    // outlive the runner.
    SimServiceRunner(KVWWANDevice& device, SimServiceRequests requests, std::function<void(bool)> done);

    void start();

  private:
    using Operators = std::optional<QList<pn::answers::OperatorListEntry>>;

    void runNext();
    void stepDone(bool succeeded);
    void sendUssd(const QString& code);
    bool readPhonebook();
    void listOperators();
    void selectOperator(const QString& choice);
    bool selectFrom(const Operators& operators, const QString& numeric);
    // The scan's result, from an earlier scan of this run when there was one.
    void scanOperators(std::function<void(const Operators&)> then);

    KVWWANDevice& device_;
    std::function<void(bool)> done_;
    std::vector<std::function<void()>> steps_;
    std::size_t nextStep_ = 0;
    bool allSucceeded_ = true;
    std::optional<Operators> scanned_;
};
