#pragma once
// The General pane's contract type and billing day: prepaid or contract,
// the day the billing period starts, and the registered modem's name. It
// writes the user defaults the accounting reads, tells the rest of the
// application, and says through its signals which of the pane's other
// sections (the alert level, my details) the billing allows.
//
// The pane connects the signals, then calls applyInitialState() once; it
// calls regionalInfoAvailable() when the regional configuration loads, deviceRegistered() when a SIM registers and alertsModified() when
// the accounting changed the alerts; the radio buttons and the list act on
// their own. The alert level's firstRunEnableRequested signal goes to
// enableForFirstRun().

#include <QString>
#include <QWidget>
#include <functional>

#include "PultaroApp/preferences/general/sections/BillingRules.h"
#include "PultaroApp/preferences/general/sections/SectionRegion.h"

class KVExpensesManager;
class QComboBox;
class QLabel;
class QRadioButton;
class RegionalManagerForGeneralPane;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn::sections {

class ContractBillingSection final : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        platform::Defaults& defaults;
        platform::NotificationCenter& notifications;
        std::function<QString(const QString&)> localize;
        SectionRegion region;
        RegionalManagerForGeneralPane& regionalManager;
        KVExpensesManager& expenses;  // the billing-day type and the SIM's record
        bool englishText = true;      // the texts are English: the days read 1st, 2nd...
    };

    // What the pane knows of a SIM that registered.
    struct RegisteredSim {
        QString deviceName;
        QString imsi;
        bool modemSaysPrepaid = false;
        // Reads the SIM's own number (modem commands): asked only for a
        // prepaid SIM in "gb"; none reads nothing.
        std::function<QString()> readNumberOnSim{};
        // Reads the SIM's prepaid byte and logs it: asked in "cr", whose
        // controls keep their state.
        std::function<void()> logPrepaidFromSim{};
    };

    explicit ContractBillingSection(Services services, QWidget* parent = nullptr);

    // What the region and the SIM remembered from earlier runs allow, told
    // through the signals.
    void applyInitialState();

    void regionalInfoAvailable(const SectionRegion& region);
    void deviceRegistered(const RegisteredSim& sim);
    void alertsModified();
    // Everything enabled, as before the first SIM.
    void enableForFirstRun();

    // What the radio buttons do after writing the contract type.
    void changePrepayOrPostpay();
    // What a choice from the billing-day list does.
    void billingDayChanged(int index);

    bool prepaid() const { return prepaid_; }
    bool isFirstTimeExecution() const { return firstTimeExecution_; }
    const RegionTexts& texts() const { return texts_; }

  signals:
    void dataAllowanceEnabledChanged(bool enabled);
    void ownNumbersEnabledChanged(bool enabled);
    void freeAmountCleared();
    // The alert level reads the SIM's amount again (true: a SIM just registered).
    void alertLevelOutdated(bool afterRegistration);
    // A prepaid SIM of "gb" registered with this number on it.
    void numberReadFromSim(const QString& number);

  private:
    void buildView();
    void applyTexts();
    void applyControls(const BillingControls& controls);
    void fillBillingDays();
    void showContractType();
    bool billingDayFixed() const;
    bool isInitialized(const QString& key);
    void copyNumbersFromRecord(bool prepaid);
    QString tr_(const QString& key) const;

    Services services_;
    RegionTexts texts_;
    bool prepaid_ = false;
    QString billingType_;  // "fixed" or the region's other kinds, read once
    bool firstTimeExecution_ = false;
    QWidget* contractType_ = nullptr;
    QRadioButton* prepayCell_ = nullptr;
    QRadioButton* postpayCell_ = nullptr;
    QLabel* billingPeriodText_ = nullptr;
    QComboBox* billingDayPopUp_ = nullptr;
};

}  // namespace pn::sections
