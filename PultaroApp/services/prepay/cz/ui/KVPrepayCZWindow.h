#pragma once
// The Czech prepay window: the voucher field with its top-up button, the
// balance button and the balance shown, a help button, and the progress
// panel (application-modal) while a request runs. It follows the controller.

#include <QWidget>
#include <functional>

class KVPrepayCZWindowController;
class QDialog;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

class KVPrepayCZWindow final : public QWidget {
    Q_OBJECT
  public:
    KVPrepayCZWindow(KVPrepayCZWindowController& controller, std::function<QString(const QString&)> localize,
                     QWidget* parent = nullptr);
    ~KVPrepayCZWindow() override;

    // Shows the window in front.
    void showWindow();

    QLineEdit* voucherText() const { return voucherText_; }
    QPushButton* rechargeButton() const { return rechargeButton_; }
    QPushButton* checkBalanceButton() const { return checkBalanceButton_; }
    QLabel* balanceField() const { return balanceField_; }
    QDialog* loadingPanel() const { return loadingPanel_; }
    QLabel* progressText() const { return progressText_; }

  protected:
    bool event(QEvent* event) override;

  private:
    void refresh();

    KVPrepayCZWindowController& controller_;
    std::function<QString(const QString&)> localize_;
    QLineEdit* voucherText_;
    QPushButton* rechargeButton_;
    QPushButton* checkBalanceButton_;
    QLabel* balanceField_;
    QDialog* loadingPanel_;
    QLabel* progressText_;
    QProgressBar* loadingProgress_;
};
