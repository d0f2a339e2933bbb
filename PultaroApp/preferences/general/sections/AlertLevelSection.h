#pragma once
// The General pane's data-allowance alert level: the operator's levels in a
// list, an "other" item, and a free amount in megabytes typed or stepped.
// Every choice is written at once to the SIM's record through the expenses
// manager and read back; the section keeps no copy of the amount.
//
// The pane fills the list with loadPopUpButton() once the regional
// configuration is loaded, calls calcViewAlert() when the billing says so
// (ContractBillingSection::alertLevelOutdated) and enables the section with
// the billing's data-allowance signal.

#include <QString>
#include <QWidget>
#include <functional>

#include "PultaroApp/preferences/general/sections/AlertLevelRules.h"
#include "PultaroApp/preferences/general/sections/SectionRegion.h"

class KVExpensesManager;
class QComboBox;
class QLabel;
class QLineEdit;

namespace platform {
class Defaults;
class NotificationCenter;
}  // namespace platform

namespace pn::sections {

class AlertLevelSection final : public QWidget {
    Q_OBJECT
  public:
    struct Services {
        KVExpensesManager& expenses;
        platform::NotificationCenter& notifications;
        platform::Defaults& defaults;
        std::function<QString(const QString&)> localize;
        SectionRegion region;
        AlertLevels levels;  // readAlertLevels() of the regional alert elements
    };

    explicit AlertLevelSection(Services services, QWidget* parent = nullptr);

    void loadPopUpButton();
    // Brings the list and the free amount in line with the SIM's amount.
    void calcViewAlert(bool afterRegistration = false);
    // Empties and hides the free amount.
    void clearFreeAmount();

    // What the controls do.
    void amountNormalChanged(int index);
    void stepperValueModified(int step);
    void amountTyped(const QString& text);

    // The list's index of the "other" item.
    int otherIndex() const;

  signals:
    // No SIM was ever seen: the pane enables its billing controls as for a first run.
    void firstRunEnableRequested();

  private:
    void buildView();
    double currentAmount() const;
    double storeAmount(double megabytes);
    void showAmount(double megabytes);
    void showFreeAmount(bool shown, const QString& text);
    void announceFromGeneral();
    QString tr_(const QString& key) const;

    Services services_;
    QLabel* dataAllowanceText_ = nullptr;
    QComboBox* popUp_ = nullptr;
    QLineEdit* amountField_ = nullptr;
    QWidget* stepper_ = nullptr;
    QLabel* unit_ = nullptr;
};

}  // namespace pn::sections
