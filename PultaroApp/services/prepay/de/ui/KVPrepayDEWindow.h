#pragma once
// The German prepaid top-up window, zone de or Tarvo after its controller:
// the top-up page's place (a placeholder with the probe's state and a button
// that opens the loaded page in the browser), the balance, the voucher with
// the answer of the last top-up, any USSD code, the plan manager, and for
// Tarvo the top-up by SMS and the bank-transfer page. A USSD request shows a
// modal progress panel, the SMS top-up its own panel. It follows its
// controller. Made once and reused.

#include <QDialog>
#include <QWidget>
#include <functional>

#include "PultaroApp/shell/contracts/UserAlerts.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace pn::prepay {

class KVPrepayWindowController;

// A modal message box whose texts show as plain text (an operator's answer
// is never markup).
QDialog* makePrepayAlertBox(const QString& title, const QString& message, const QString& button,
                            QWidget* parent);

// The alerts of the top-up window, over plain-text message boxes.
class PrepayAlertBoxes final : public UserAlerts {
  public:
    bool runModalAlert(const QString& title, const QString& message, const QString& defaultButton,
                       const QString& alternateButton) override;
    void presentErrorAndTerminate(const Error& error) override;
};

class KVPrepayDEWindow final : public QWidget {
    Q_OBJECT
  public:
    KVPrepayDEWindow(KVPrepayWindowController& controller, std::function<QString(const QString&)> localize,
                     QWidget* parent = nullptr);

    void showWindow();

    QPushButton* checkBalanceButton() const { return checkBalanceButton_; }
    QLineEdit* voucherText() const { return voucherText_; }
    QPushButton* rechargeButton() const { return rechargeButton_; }
    QLabel* responseText() const { return responseText_; }
    QDialog* loadingPanel() const { return loadingPanel_; }
    QDialog* queryingPanel() const { return queryingPanel_; }
    QDialog* bankTransferWindow() const { return bankTransferWindow_; }

  private:
    QDialog* makePanel(QLabel** text);
    void refresh();
    void showBankTransfer();

    KVPrepayWindowController& controller_;
    std::function<QString(const QString&)> localize_;
    QLabel* pageStatus_;
    QPushButton* openPageButton_;
    QPushButton* checkBalanceButton_;
    QLineEdit* voucherText_;
    QPushButton* rechargeButton_;
    QLabel* responseText_;
    QLineEdit* ussdTextfield_;
    QPushButton* ussdButton_;
    QPushButton* planManagerButton_;
    // Tarvo only; null otherwise.
    QPushButton* smsButton_ = nullptr;
    QPushButton* bankTransferButton_ = nullptr;
    QDialog* loadingPanel_;
    QLabel* loadingText_ = nullptr;
    QDialog* queryingPanel_ = nullptr;
    QDialog* bankTransferWindow_ = nullptr;
};

}  // namespace pn::prepay
