/*
 * Turns the requested SIM services into a list of steps and runs them one at a time. Each step
 * ends in exactly one stepDone(), at once or from a modem callback, and that starts the next;
 * after the last one, `done` hears whether all succeeded. The operator scan is shared: listing and
 * selecting both go through scanOperators(), which keeps the first result. Callbacks given to the
 * modem hold a QPointer, so an answer that comes after the runner has gone is dropped.
 */
#include "SimServiceRunner.h"

#include <QPointer>
#include <algorithm>
#include <memory>

#include "ConsoleLine.h"
#include "PultaroApp/modem/commands/KVATCommandBasicCommands.h"
#include "SimServiceText.h"

namespace {

// Phonebook indexes read with one command: a long answer in one piece could
// outlast the command's time-out.
constexpr int kPhonebookBatch = 50;

}  // namespace

SimServiceRunner::SimServiceRunner(KVWWANDevice& device, SimServiceRequests requests,
                                   std::function<void(bool)> done)
    : device_(device), done_(std::move(done)) {
    // The order of these lines is the order of the run. The code and the choice are copied into
    // their steps, because `requests` is gone when the constructor returns.
    if (requests.ussd) steps_.push_back([this, code = *requests.ussd] { sendUssd(code); });
    // readPhonebook() works through to its end and returns its result, so stepDone() is called for
    // it here; the other steps call it themselves.
    if (requests.phonebook) steps_.push_back([this] { stepDone(readPhonebook()); });
    if (requests.operators) steps_.push_back([this] { listOperators(); });
    if (requests.select) steps_.push_back([this, choice = *requests.select] { selectOperator(choice); });
}

void SimServiceRunner::start() { runNext(); }

void SimServiceRunner::runNext() {
    if (nextStep_ == steps_.size()) {
        done_(allSucceeded_);
        return;
    }
    // The index moves on before the step runs: a step that finishes at once comes back into
    // runNext() from inside this call and must find the next one.
    steps_[nextStep_++]();
}

void SimServiceRunner::stepDone(bool succeeded) {
    // One failure keeps this false to the end, yet the remaining steps still run.
    allSucceeded_ = allSucceeded_ && succeeded;
    runNext();
}

void SimServiceRunner::sendUssd(const QString& code) {
    if (!device_.isAttached()) {
        printLine(QStringLiteral("USSD failed: the modem is not registered"));
        stepDone(false);
        return;
    }
    Error error;
    QPointer<SimServiceRunner> self(this);
    // A refused code gets its handler called too, on a later turn; `error` is read there.
    auto refusal = std::make_shared<QString>();
    const bool sent = device_.sendUSSD(
        code,
        [self, refusal](const std::optional<QString>& answer) {
            if (!self) return;
            if (answer) {
                printLine(QStringLiteral("USSD: ") + terminalText(*answer, true));
            } else if (!refusal->isEmpty()) {
                printLine(QStringLiteral("USSD failed: the code was not sent (%1)").arg(*refusal));
            } else {
                printLine(QStringLiteral("USSD failed: no answer from the network"));
            }
            self->stepDone(answer.has_value());
        },
        &error);
    // No stepDone() here: the handler is still to come and calls it, and a second call would start
    // the next step twice. The text in `refusal` must not be empty, since that is how the handler
    // tells a refused code from a silent network.
    if (!sent) {
        *refusal = error.localizedDescription();
        if (refusal->isEmpty()) *refusal = QStringLiteral("refused");
    }
}

bool SimServiceRunner::readPhonebook() {
    if (!device_.initDeviceForContactImport()) {
        printLine(QStringLiteral("Phonebook failed: the modem did not switch to the SIM phonebook"));
        // The import is ended on each way out, also when its start failed, so that the modem is
        // not left in the import's state.
        device_.endContactImport();
        return false;
    }
    const std::optional<QVariantMap> range = device_.getSIMContacts();
    if (!range) {
        printLine(QStringLiteral("Phonebook failed: the modem did not give the phonebook's size"));
        device_.endContactImport();
        return false;
    }
    // A missing or zero "min" becomes 1. A missing "max" reads as 0, so the loop doesn't run and
    // the result is "Phonebook: 0 entries".
    const int first = std::max(range->value(QStringLiteral("min")).toInt(), 1);
    const int last = range->value(QStringLiteral("max")).toInt();
    int entries = 0;
    for (int from = first; from <= last; from += kPhonebookBatch) {
        // Both ends are included, hence the -1: for indexes 1 to 120 the commands read 1 to 50, 51
        // to 100 and 101 to 120.
        const int to = std::min(last, from + kPhonebookBatch - 1);
        const std::optional<QString> answer = device_.getSIMContact(from, to);
        if (!answer) {
            // Some modems refuse a range that holds no entry; it is not an error of the phonebook.
            std::fprintf(stderr, "wwanctl: the phonebook's indexes %d to %d gave no entries\n", from, to);
            continue;
        }
        for (const auto& entry :
             pn::answers::parsePhonebookEntries(*answer, pn::answers::PhonebookCharset::Ucs2)) {
            printLine(phonebookLine(entry));
            ++entries;
        }
    }
    printLine(QStringLiteral("Phonebook: %1 %2").arg(entries).arg(entries == 1 ? "entry" : "entries"));
    // The entries are already printed by now, so a failure here is reported but does not fail the
    // step.
    if (!device_.endContactImport())
        std::fprintf(stderr, "wwanctl: the modem's character set could not be put back\n");
    return true;
}

void SimServiceRunner::scanOperators(std::function<void(const Operators&)> then) {
    // `scanned_` is an optional within an optional: the outer one says that a scan has ended, the
    // inner one whether it succeeded. A failed scan is therefore remembered as well, and a
    // selection after it fails without scanning again.
    if (scanned_) {
        then(*scanned_);
        return;
    }
    QPointer<SimServiceRunner> self(this);
    device_.searchCarriersWhenFinishedSendSelector([self, then](KVATCommand&, const Operators& operators) {
        if (!self) return;
        self->scanned_ = operators;
        // This may end the whole run and call `done`, so nothing of the runner is used after it.
        then(operators);
    });
}

void SimServiceRunner::listOperators() {
    printLine(QStringLiteral("Scanning for operators..."));
    // A bare `this` is enough here: scanOperators() calls back either at once or after its own
    // check that the runner still exists.
    scanOperators([this](const Operators& operators) {
        if (!operators) {
            printLine(QStringLiteral("Operator scan failed"));
            stepDone(false);
            return;
        }
        printLine(QStringLiteral("Operators: %1 found").arg(operators->size()));
        for (const auto& entry : *operators) printLine(operatorLine(entry));
        stepDone(true);
    });
}

void SimServiceRunner::selectOperator(const QString& choice) {
    // The automatic selection needs no operator entry, so it is sent without a scan; an empty
    // carrier stands for it.
    if (choice == kAutomaticSelection) {
        const bool selected = device_.sendchangeToCarrierCommand(std::nullopt);
        printLine(selected ? QStringLiteral("Operator selection: automatic")
                           : QStringLiteral(
                                 "Operator selection failed: the modem refused the automatic selection"));
        stepDone(selected);
        return;
    }
    // The selection names the technology too: the scan says which ones the operator offers.
    scanOperators([this, choice](const Operators& operators) { stepDone(selectFrom(operators, choice)); });
}

bool SimServiceRunner::selectFrom(const Operators& operators, const QString& numeric) {
    if (!operators) {
        printLine(QStringLiteral("Operator selection failed: the operator scan failed"));
        return false;
    }
    const std::optional<pn::answers::OperatorListEntry> entry = entryToSelect(*operators, numeric);
    if (!entry) {
        printLine(
            QStringLiteral("Operator selection failed: %1 is not among the operators found").arg(numeric));
        return false;
    }
    // GSM-only modems give no technology in their list: theirs is GSM's code, 0.
    const QVariantMap carrier{
        {KVATCommandBasicCommands::kCarrierFieldNumericId, entry->numeric},
        {KVATCommandBasicCommands::kCarrierFieldTechnology, std::max(entry->accessTechnology, 0)}};
    // The technology is raised to 0 here just as in the command, so the line names what was really
    // asked for.
    const QString what = QStringLiteral("%1 \"%2\" on %3")
                             .arg(entry->numeric, terminalText(entry->longName),
                                  accessTechnologyName(std::max(entry->accessTechnology, 0)));
    const bool selected = device_.sendchangeToCarrierCommand(carrier);
    printLine(selected ? QStringLiteral("Operator selected: ") + what
                       : QStringLiteral("Operator selection failed: the modem refused ") + what);
    return selected;
}
