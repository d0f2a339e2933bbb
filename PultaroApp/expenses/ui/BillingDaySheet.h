#pragma once
// The sheet in which the user picks the day his billing period starts:
// window-modal over the expenses window, a list of the region's days, Save
// and Cancel. The controller stores the choice.

#include <QDialog>

class KVPNExpensesController;
class QComboBox;

class BillingDaySheet final : public QDialog {
    Q_OBJECT
  public:
    BillingDaySheet(KVPNExpensesController& controller, QWidget* parent);

    // Fills the list with the region's days and selects the settled one.
    void prepare();
    QComboBox* billingDayPopUp() const { return popUp_; }

  private:
    void save();
    void cancel();

    KVPNExpensesController& controller_;
    QComboBox* popUp_ = nullptr;
};
