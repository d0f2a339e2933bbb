#pragma once
// The expenses window's controller over a whole accounting model on virtual
// time: the regional document as text, settings in memory, the store in a
// temporary folder, and a modem (which a test may unplug) whose real data
// session counts scripted interface counters. Used by the window's tests
// and by uishot's expenses scenes.

#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PultaroApp/expenses/ExpensesTestSupport.h"
#include "PultaroApp/expenses/KVAccounting.h"
#include "PultaroApp/expenses/window/ExpensesQuestions.h"
#include "PultaroApp/expenses/window/KVPNExpensesController.h"

namespace expenseswindowtest {

class FakeQuestions final : public ExpensesQuestions {
  public:
    int runAlert(const QString& title, const QString&, const QStringList& buttons) override {
        asked.push_back(title);
        lastButtons = buttons;
        return answer;
    }
    int answer = 0;
    std::vector<QString> asked;
    QStringList lastButtons;
};

struct Rig {
    explicit Rig(const std::string& regionalBody = expensestest::trafficBody(), QString zone = "latam",
                 QString subzone = "mx")
        : model(regionalBody, std::move(zone), std::move(subzone)) {
        plugModem();
    }
    ~Rig() {
        controller.reset();
        accounting.reset();
        modem.reset();
    }

    // The controller (with its localisation, preferences window and more set
    // in `adjust`), on a fresh accounting.
    void make(const std::function<void(KVPNExpensesController::Services&)>& adjust = {}) {
        KVAccounting::Services services{model.notifications, model.defaults, model.scheduler, model.regional,
                                        model.store};
        services.devices = &model.devices;
        services.localize = localize;
        accounting = std::make_unique<KVAccounting>(std::move(services));
        model.store.managedObjectContext();
        KVPNExpensesController::Services controllerServices{accounting->manager(), accounting->history(),
                                                            accounting->texts(), model.notifications,
                                                            model.defaults, model.scheduler, model.regional};
        controllerServices.devices = &model.devices;
        controllerServices.questions = &questions;
        controllerServices.localize = localize;
        if (adjust) adjust(controllerServices);
        controller = std::make_unique<KVPNExpensesController>(std::move(controllerServices));
    }

    void plugModem() {
        modem = std::make_unique<expensestest::TestModem>();
        session = new KVDataSession(*modem, {model.scheduler, &model.notifications,
                                             [this](const std::string& name) -> std::optional<platform::InterfaceCounters> {
                                                 if (name != "wwan0") return std::nullopt;
                                                 return platform::InterfaceCounters{received, sent, 0, 0};
                                             }});
        modem->setSession(session);
        model.devices.modem = modem.get();
        model.devices.present = true;
    }
    // The modem goes with its data session, as when it is pulled out.
    void unplug() {
        model.devices.present = false;
        model.devices.modem = nullptr;
        session = nullptr;
        modem.reset();
    }

    void connect(bool roaming = false) {
        modem->setRoaming(roaming);
        modem->setLink(true);
        model.scheduler.runPending();
        second();  // the counters' first reading
    }
    void disconnect() {
        modem->setLink(false);
        model.scheduler.runPending();
    }
    void second() { model.scheduler.advance(std::chrono::seconds(1)); }
    // Megabytes received in the next second (and a kilobyte sent, at
    // least: a session counts only while both directions move).
    void traffic(double megabytes, double sentMegabytes = 0) {
        const auto sentBytes = std::max<std::uint64_t>(1024, static_cast<std::uint64_t>(sentMegabytes * 1048576.0));
        received += static_cast<std::uint64_t>(megabytes * 1048576.0) - (sentMegabytes > 0 ? 0 : sentBytes);
        sent += sentBytes;
        second();
    }

    expensestest::Model model;
    std::unique_ptr<expensestest::TestModem> modem;
    KVDataSession* session = nullptr;  // the modem's child
    std::uint64_t received = 1000;
    std::uint64_t sent = 1000;
    std::function<QString(const QString&)> localize = [](const QString& key) { return key; };
    FakeQuestions questions;
    std::unique_ptr<KVAccounting> accounting;
    std::unique_ptr<KVPNExpensesController> controller;
};

}  // namespace expenseswindowtest
